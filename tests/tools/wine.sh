#!/bin/sh
# Runs Windows programs under Wine in the build tree's own prefix.
#   wine.sh start PREFIX          create the prefix if needed and start its server
#   wine.sh stop PREFIX           stop that prefix's server
#   wine.sh run PREFIX PROGRAM... run a program, its exit code passed through
# The server and Wine's helper processes inherit the standard streams of the
# first Wine program started; they are started here detached from every pipe,
# or a reader waiting for the end of a test's output would wait for the server.
set -eu
command=$1
WINEPREFIX=$(realpath -m "$2")
shift 2
export WINEPREFIX
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
case "$command" in
start)
    mkdir -p "$WINEPREFIX"
    ready="$WINEPREFIX/.lunmark-ready"
    # Fails when this prefix's server already runs: then only a prefix that
    # was never finished needs the rest.
    if ! wineserver -p </dev/null >/dev/null 2>&1 && [ -f "$ready" ]; then
        exit 0
    fi
    wine wineboot -i </dev/null >/dev/null 2>&1
    # Tracing of these calls is switched on per run with WINEDEBUG=+relay.
    # The runtime's file streams open, read and close with the W and handle calls.
    wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /f \
        /d 'user32.MessageBoxA;kernel32.CreateProcessA;kernel32.Sleep;kernel32.MoveFileA;kernel32.MoveFileExA;kernel32.CreateFileA;kernel32.DeleteFileA;kernel32.CreateFileW;kernel32.ReadFile;kernel32.CloseHandle' \
        </dev/null >/dev/null 2>&1
    touch "$ready"
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
run)
    if [ -x /usr/lib/wine/wine64 ]; then exec /usr/lib/wine/wine64 "$@"; fi
    exec wine "$@"
    ;;
*)
    echo "usage: wine.sh start|stop|run PREFIX [PROGRAM ARGS...]" >&2
    exit 2
    ;;
esac
