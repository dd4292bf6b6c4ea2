#!/bin/sh
# Checks a built lunmark.exe: it imports Windows' own DLLs alone (a user's
# machine has no MinGW runtime), and its manifest asks for no elevation.
#   check_binary.sh EXE OBJDUMP WINDRES
set -eu
exe=$1 objdump=$2 windres=$3
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'a-z' 'A-Z' | sort | tr '\n' ' ')
echo "imports: $imports"
[ "$imports" = "KERNEL32.DLL MSVCRT.DLL USER32.DLL " ] || { echo "unexpected imports" >&2; exit 1; }
manifest=$("$windres" -i "$exe" -O rc)
echo "$manifest" | grep -q 'requestedExecutionLevel level=""asInvoker""' ||
    { echo "no asInvoker manifest" >&2; exit 1; }
echo "manifest: asInvoker"
