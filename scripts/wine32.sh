#!/bin/sh
# Whether this machine runs the shipped 32-bit program under Wine. The 32-bit
# loader is itself a 32-bit Linux program, so running it is the probe: exit
# status 0 when it runs; otherwise 1, with the reason on standard output.
loader=/usr/lib/wine/wine
if [ ! -e "$loader" ]; then
    echo "32-bit Wine (wine32:i386) is not installed"
    exit 1
fi
if ! output=$("$loader" --version 2>&1 </dev/null); then
    case "$output" in
    *"Exec format error"*) echo "this kernel cannot run 32-bit code ($loader: Exec format error)" ;;
    *) echo "$loader --version failed: $(printf '%s' "$output" | head -n 1)" ;;
    esac
    exit 1
fi
exit 0
