#!/bin/sh
# Builds everything and runs every test: the logic natively with g++, again
# under AddressSanitizer and UndefinedBehaviorSanitizer, the 64-bit program
# with its unit and end-to-end tests under Wine, and the 32-bit program, which
# is built and checked but never run.
set -eu
cd "$(dirname "$0")/.."
sh scripts/setup.sh
jobs=$(nproc)
for preset in native sanitize win64 win32; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
done
