#!/bin/sh
# Builds everything and runs every test: the logic natively with g++, again
# under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of the
# batch-file fuzzer, the 64-bit program with its unit and end-to-end tests
# under Wine, and the 32-bit program, which is built and checked but never run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc)
run_preset() {
    echo "== $1"
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
    ctest --preset "$1" -j "$jobs"
}
run_preset native
run_preset sanitize
echo "== fuzz"
# Bounded; `sh tests/fuzz/run.sh SECONDS` runs it longer. It prints one line of
# what it found; libFuzzer's progress goes to build/fuzz/fuzz.log.
sh tests/fuzz/run.sh 20
run_preset win64
run_preset win32
