#!/bin/sh
# Lunmark's benchmarks, separate from the tests: they print figures and assert
# nothing about time or memory.
#   sh bench/run.sh [--memory-runs N] [--time-runs N] [--starts N] [--only NAME[,NAME...]]
# --only runs only the parts or cases named, e.g. `--only time` or
# `--only long,cheap`; a part's name stands for all of its cases:
#   memory: empty, short, long, dense, del, ren, limits, path-calls
#   time:   real-work, cheap, replace
#   starts: starts
# The runs on an empty batch file, which the figures are measured against, are
# made whatever is chosen.
# Builds the 64-bit program and the stand-in updater (win64 preset), the
# shipped 32-bit ones (win32 preset) where this machine runs 32-bit code, the
# benchmark's own helpers in build/bench, then runs the real program under
# Wine in Wine prefixes of the benchmark's own (build/bench/wineprefix, and
# wineprefix32 for the 32-bit program):
# - peak memory on an empty batch file, on 1,000,000 short lines and on single
#   lines of 50 MiB, one of them a DEL line of one path, one a REN line of two,
#   and the longest line that each program takes; these for both programs;
#   then what a path of 50 MiB would take in each file call;
# - the cost per line of the batch phase on 100,000 lines over real files, on
#   100,000 cheap lines and on 10,000 REN lines over existing files, against a
#   minimal loop that makes the same Win32 calls;
# - how many starts of each program Wine fails on its own, with address
#   randomization off and on (--starts N each way, 10,000 unless told), on
#   every processor and in prefixes of their own (wineprefix-starts,
#   wineprefix32-starts).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
sh scripts/setup.sh
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$(nproc)" --target lunmark fake_updater >/dev/null
win32=""
if why=$(sh scripts/wine32.sh); then
    cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j "$(nproc)" --target lunmark fake_updater >/dev/null
    win32="--win32 $root/build/win32"
else
    echo "The memory cases run on the 64-bit program alone: $why"
fi

out="$root/build/bench"
mkdir -p "$out"
# The measuring helper waits for the Wine process on the Linux side: native.
g++ -O2 -std=c++17 -Wall -Wextra bench/measure.cpp -o "$out/measure"
# Built as the program is: Release optimisation, linked statically.
for program in minimal_loop keep_desktop path_calls; do
    # ntdll: path_calls calls its path conversion directly.
    x86_64-w64-mingw32-g++-posix -O3 -DNDEBUG -std=c++17 -Wall -Wextra -static \
        "bench/$program.cpp" -o "$out/$program.exe" -lntdll
done

# Every Wine process of the benchmark, the Wine server included, runs on one
# processor. Each Win32 call that reaches the server is a round trip between
# the program and the server; on two processors that round trip costs a
# wake-up of the other processor, which on a virtual machine is several times
# the cost of the call itself and varies with the rest of the machine's load.
cpu=$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')
# The starts case times nothing: it keeps every processor.
processors=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0)))))')
pin="taskset -c $cpu"
wine_sh="$root/tests/tools/wine.sh"
prefix="$out/wineprefix"
loader=/usr/lib/wine/wine64
prefix32="$out/wineprefix32"
loader32=/usr/lib/wine/wine
stop() {
    sh "$wine_sh" stop "$loader" "$prefix"
    [ -z "$win32" ] || sh "$wine_sh" stop "$loader32" "$prefix32"
}
# A server left running from before would keep its own processors.
stop
trap stop EXIT
trap 'exit 130' INT TERM
$pin sh "$wine_sh" start "$loader" "$prefix"
[ -z "$win32" ] || $pin sh "$wine_sh" start "$loader32" "$prefix32"
echo "Wine processes on processor $cpu, but for the starts case"
# shellcheck disable=SC2086
$pin python3 bench/bench.py --win64 "$root/build/win64" $win32 --bench "$out" \
    --processors "$processors" "$@"
