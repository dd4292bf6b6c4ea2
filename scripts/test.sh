#!/bin/sh
# Builds everything and runs every test: the logic natively with g++, again
# under AddressSanitizer and UndefinedBehaviorSanitizer, a short run of the
# batch-file fuzzer, then each program with its unit and end-to-end tests
# under Wine: the 64-bit one, and the shipped 32-bit one wherever this machine
# runs 32-bit code. Where it cannot, the 32-bit program is built and its
# binary checked, and one line says why it was not run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc)
# run_preset PRESET [CTEST-OPTION...]
run_preset() {
    preset=$1
    shift
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs" "$@"
}
run_preset native
run_preset sanitize
echo "== fuzz"
# Bounded; `sh tests/fuzz/run.sh SECONDS` runs it longer. It prints one line of
# what it found; libFuzzer's progress goes to build/fuzz/fuzz.log.
sh tests/fuzz/run.sh 20
run_preset win64
if why=$(sh scripts/wine32.sh); then
    run_preset win32
else
    run_preset win32 -R '^imports_and_manifest$'
    echo "win32: build/win32/lunmark.exe was built and checked but not run: $why"
fi
