#!/bin/sh
# Lunmark's main job on a sample, under Wine: an application folder with a
# stand-in updater, files to replace and delete, and a batch file naming them.
# Shows the files before and after, the exit code and how the updater was
# started again.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
sh scripts/setup.sh
# The shipped 32-bit program where this machine runs it, the 64-bit build of
# the same source where it cannot.
if why=$(sh scripts/wine32.sh); then
    preset=win32 loader=/usr/lib/wine/wine
    echo "Running the shipped 32-bit program, build/win32/lunmark.exe."
else
    preset=win64 loader=/usr/lib/wine/wine64
    echo "Running the 64-bit program, build/win64/lunmark.exe: $why."
fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target lunmark fake_updater >/dev/null
build="$root/build/$preset"
wine_sh="$root/tests/tools/wine.sh"
prefix="$build/wineprefix"

sample="$build/sample"
rm -rf "$sample"
app="$sample/Sample App"
mkdir -p "$app/data"
cp "$build/tests/tools/fake_updater.exe" "$app/tvk.exe"
printf 'settings of version 1\n' > "$app/data/settings.ini"
printf 'settings of version 2\n' > "$app/data/settings.ini.new"
printf 'no longer used\n' > "$app/data/old-plugin.dll"
printf 'readme of version 2\n' > "$app/readme.txt.new"
win() { printf 'Z:%s' "$1" | tr '/' '\\'; }
printf 'REN|%s|%s\r\nDEL|%s\r\nREN|%s|%s\r\n' \
    "$(win "$app/data/settings.ini.new")" "$(win "$app/data/settings.ini")" \
    "$(win "$app/data/old-plugin.dll")" \
    "$(win "$app/readme.txt.new")" "$(win "$app/readme.txt")" > "$sample/pending.batch"

show() {
    (cd "$sample" && find . -type f ! -name '*.record' | sort | while read -r f; do
        case "$f" in
        *.exe) printf '  %-40s %s\n' "$f" "(the stand-in updater)" ;;
        *) printf '  %-40s %s\n' "$f" "$(head -c 40 "$f" | tr -d '\r' | head -n 1)" ;;
        esac
    done)
}
echo "The batch file:"; sed 's/^/  /' "$sample/pending.batch" | tr -d '\r'
echo "Before:"; show

sh "$wine_sh" start "$loader" "$prefix"
status=0
sh "$wine_sh" run "$loader" "$prefix" "$build/lunmark.exe" "$(win "$app/tvk.exe")" 'C:\Sample\tvk.susp' \
    "$(win "$sample/pending.batch")" </dev/null >/dev/null 2>&1 || status=$?
# The stand-in updater writes its record once Lunmark has started it again.
for _ in $(seq 1 100); do [ -f "$app/tvk.exe.record" ] && break; sleep 0.1; done
sh "$wine_sh" stop "$loader" "$prefix"

echo "Exit code: $status"
echo "After:"; show
echo "The updater was started again as:"
# Its command line and arguments; the start-up information is for the tests.
if [ -f "$app/tvk.exe.record" ]; then
    grep -v '^startup\.' "$app/tvk.exe.record" | sed 's/^/  /'
else
    echo "  (not started)"
fi
