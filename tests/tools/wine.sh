#!/bin/sh
# Runs Windows programs under Wine in the build tree's own prefix, with the
# loader named by path: /usr/lib/wine/wine64 for 64-bit programs,
# /usr/lib/wine/wine for 32-bit ones. The `wine` launcher is never used: with
# 32-bit Wine installed it always picks the 32-bit loader, which a kernel
# without 32-bit support cannot start.
#   wine.sh start LOADER PREFIX          create the prefix if needed and start its server
#   wine.sh stop LOADER PREFIX           stop that prefix's server
#   wine.sh run LOADER PREFIX PROGRAM... run a program, its exit code passed through
# The server and Wine's helper processes inherit the standard streams of the
# first Wine program started; they are started here detached from every pipe,
# or a reader waiting for the end of a test's output would wait for the server.
set -eu
# Every Wine process started here runs with address randomization off, and so
# does everything it starts in turn (the server, Wine's services, the programs
# a program starts). Debian's Wine has no preloader: its loader is linked at a
# fixed address, and a randomized heap above it sometimes covers addresses that
# Wine must then map for Windows, so about one start in 3,000 dies before the
# program runs. Hence this script runs itself once more under setarch -R.
read -r personality </proc/self/personality
if [ $((0x$personality & 0x0040000)) -eq 0 ]; then
    exec setarch "$(uname -m)" -R sh "$0" "$@"
fi
usage() {
    echo "usage: wine.sh start|stop|run LOADER PREFIX [PROGRAM ARGS...]" >&2
    exit 2
}
[ $# -ge 3 ] || usage
command=$1
loader=$2
WINEPREFIX=$(realpath -m "$3")
shift 3
# One server serves 32-bit and 64-bit programs alike; the 64-bit one where it
# is installed, as the launcher would choose.
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver32
export WINEPREFIX WINESERVER
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
case "$command" in
start)
    mkdir -p "$WINEPREFIX"
    ready="$WINEPREFIX/.lunmark-ready"
    # Fails when this prefix's server already runs: then only a prefix that
    # was never finished needs the rest.
    if ! "$WINESERVER" -p </dev/null >/dev/null 2>&1 && [ -f "$ready" ]; then
        exit 0
    fi
    "$loader" wineboot -i </dev/null >/dev/null 2>&1
    # Tracing of these calls is switched on per run with WINEDEBUG=+relay.
    # The runtime's file streams open, read and close with the W and handle calls.
    "$loader" reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /f \
        /d 'user32.MessageBoxA;kernel32.CreateProcessA;kernel32.Sleep;kernel32.MoveFileA;kernel32.MoveFileExA;kernel32.CreateFileA;kernel32.DeleteFileA;kernel32.CreateFileW;kernel32.ReadFile;kernel32.CloseHandle' \
        </dev/null >/dev/null 2>&1
    touch "$ready"
    ;;
stop)
    "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    ;;
run)
    exec "$loader" "$@"
    ;;
*)
    usage
    ;;
esac
