#!/bin/sh
# Builds the batch-file fuzzer with clang under ASan and UBSan in build/fuzz and
# runs it for the given number of seconds (20 by default); further arguments go
# to libFuzzer. New inputs collect in build/fuzz/corpus, a failing input is
# written to build/fuzz/ and ends the run with a nonzero status.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-20}
if [ $# -gt 0 ]; then shift; fi
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUNMARK_FUZZ=ON -DLUNMARK_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target batch_fuzzer
mkdir -p "$build/corpus"
"$build/tests/fuzz/batch_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -dict=tests/fuzz/batch.dict -artifact_prefix="$build/" "$@" \
    "$build/corpus" tests/fuzz/seeds
