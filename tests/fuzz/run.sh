#!/bin/sh
# Builds the batch-file fuzzer with clang under ASan and UBSan in build/fuzz and
# runs it for the given number of seconds (20 by default); further arguments go
# to libFuzzer:
#   sh tests/fuzz/run.sh [SECONDS [LIBFUZZER-OPTION...]]
# New inputs collect in build/fuzz/corpus. libFuzzer's own output, a line for
# every new input, goes to build/fuzz/fuzz.log (`tail -f` it to watch a long
# run); what this prints is one line of how many runs it made and what it
# found. An input that fails is written to build/fuzz/: then its path and the
# command that runs the fuzzer on it alone are printed too, and the run ends
# with libFuzzer's nonzero status.
set -eu
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${1:-20}
if [ $# -gt 0 ]; then shift; fi
build=$root/build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUNMARK_FUZZ=ON -DLUNMARK_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target batch_fuzzer
mkdir -p "$build/corpus"
fuzzer=$build/tests/fuzz/batch_fuzzer
log=$build/fuzz.log

# A run of more than a minute also starts from seeds_long, paths at the
# 32,767-byte limit: inputs that large slow a short run several times over.
seeds="tests/fuzz/seeds"
[ "$seconds" -le 60 ] || seeds="$seeds tests/fuzz/seeds_long"

start=$(date +%s)
status=0
# shellcheck disable=SC2086
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -dict=tests/fuzz/batch.dict -artifact_prefix="$build/" "$@" \
    "$build/corpus" $seeds >"$log" 2>&1 || status=$?
elapsed=$(($(date +%s) - start))

# A word of the shell as it must be typed: quoted unless plainly safe.
quote() {
    case $1 in
    *[!A-Za-z0-9_./=+:-]*) printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")" ;;
    *) printf '%s' "$1" ;;
    esac
}

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
# The inputs this run wrote, failing ones only: a slow input is written too,
# but fails nothing.
inputs=$(sed -n 's/.*Test unit written to //p' "$log" | grep -v '/slow-unit-[^/]*$' || true)
slow=$(grep -c 'Test unit written to .*/slow-unit-' "$log" || true)
if [ "$slow" -gt 0 ]; then slow=", $slow slow input(s)"; else slow=""; fi

if [ -z "$inputs" ] && [ "$status" -eq 0 ]; then
    echo "fuzz: ${runs:-?} runs in $elapsed s, nothing found$slow; libFuzzer's output: $log"
    exit 0
fi
if [ -z "$inputs" ]; then
    echo "fuzz: libFuzzer ended with status $status after $elapsed s and wrote no input;" \
        "the end of its output ($log):"
    tail -n 20 "$log"
    exit "$status"
fi

# The kind: the file name's prefix (crash, leak, timeout, oom) and the
# sanitizer's or libFuzzer's summary of the report.
kind=$(printf '%s\n' "$inputs" | sed -n '1s|.*/\([a-z]*\)-[^/]*$|\1|p')
summary=$(sed -n 's/^SUMMARY: //p' "$log" | head -n 1)
echo "fuzz: ${runs:-?} runs in $elapsed s, found a ${kind:-failing input}${summary:+ ($summary)}$slow;" \
    "libFuzzer's output: $log"
# The check's own words, or the sanitizer's, on what went wrong.
message=$(grep -m 1 -e '^batch_fuzzer: ' -e 'runtime error: ' "$log" || true)
[ -z "$message" ] || echo "fuzz: it says: $message"
# The limits that can make an input fail are the run's own again.
limits=""
for option in "$@"; do
    case $option in
    -timeout=* | -rss_limit_mb=* | -malloc_limit_mb=*) limits="$limits $(quote "$option")" ;;
    esac
done
printf '%s\n' "$inputs" | while IFS= read -r input; do
    echo "fuzz: input: $input"
    echo "fuzz: reproduce: $(quote "$fuzzer")$limits $(quote "$input")"
done
[ "$status" -ne 0 ] || status=1
exit "$status"
