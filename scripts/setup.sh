#!/bin/sh
# Installs what the builds and the tests need, where it is missing, from
# Debian's packages: CMake, the native and the MinGW-w64 compilers, GoogleTest's
# sources, Wine, Python for the end-to-end tests and clang for the fuzzer.
set -eu
packages="cmake make g++ googletest python3 clang libclang-rt-14-dev
g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
wine wine64"
missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
    *" installed") ;;
    *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# No i386 architecture and no wine32: these machines run no 32-bit code, and
# with wine32 present the wine launcher picks the 32-bit loader.
# shellcheck disable=SC2086
$sudo apt-get install -y -q --no-install-recommends $missing
