#!/bin/sh
# Installs what the builds and the tests need, where it is missing, from
# Debian's packages: CMake, the native and the MinGW-w64 compilers, GoogleTest's
# sources, Wine (64-bit, and 32-bit for the shipped program), Python for the
# end-to-end tests and clang for the fuzzer.
set -eu
packages="cmake make g++ googletest python3 clang libclang-rt-14-dev
g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
wine64"
# The 32-bit loader, for the shipped program. Whether this kernel can run it is
# decided later by running it; a machine without it still runs everything else.
packages32="wine32:i386"
missing() {
    for package in $1; do
        status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
        case "$status" in
        *" installed") ;;
        *) printf ' %s' "$package" ;;
        esac
    done
}
missing=$(missing "$packages")
missing32=$(missing "$packages32")
[ -z "$missing$missing32" ] && exit 0
echo "Installing:$missing$missing32"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [ -n "$missing32" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
if [ -n "$missing" ]; then
    # shellcheck disable=SC2086
    $sudo apt-get install -y -q --no-install-recommends $missing
fi
if [ -n "$missing32" ]; then
    # shellcheck disable=SC2086
    $sudo apt-get install -y -q --no-install-recommends $missing32 ||
        echo "setup: wine32:i386 could not be installed; the 32-bit program will be built and checked, not run"
fi
