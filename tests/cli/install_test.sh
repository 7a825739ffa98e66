#!/bin/sh
# `cmake --install` after the README's play command: tools/play.sh builds
# only the program's target, in a build directory of its own, and runs it
# (here with --version); the build is then installed into a temporary prefix,
# which must hold the program (stripped), its desktop and AppStream entries,
# icons, manual page and licence. The entries are checked with
# appstreamcli and desktop-file-validate where they are installed, and the
# manual page must name every option of --help.
# Usage: install_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $1"
    [ -f "$work/log" ] && tail -n 20 "$work/log"
    exit 1
}

BUILD_DIR="$work/build" JOBS=${JOBS:-2} sh "$src/tools/play.sh" --version >"$work/log" 2>&1 ||
    fail "tools/play.sh --version did not run"
grep -q "^vorlumen " "$work/log" || fail "tools/play.sh --version printed no version"
cmake --install "$work/build" --prefix "$work/prefix" >>"$work/log" 2>&1 || fail "cmake --install failed"

p="$work/prefix"
for f in bin/vorlumen share/applications/vorlumen.desktop \
    share/metainfo/io.github.vorlumen.Vorlumen.metainfo.xml share/man/man6/vorlumen.6 \
    share/doc/vorlumen/LICENSE; do
    [ -f "$p/$f" ] || fail "$f was not installed"
done
for size in 16 32 48 64 128 256; do
    [ -f "$p/share/icons/hicolor/${size}x${size}/apps/vorlumen.png" ] || fail "the ${size} px icon was not installed"
done
"$p/bin/vorlumen" --version >/dev/null || fail "the installed program does not run"
if command -v readelf >/dev/null 2>&1; then
    readelf -S "$p/bin/vorlumen" | grep -q -e '\.symtab' -e '\.debug_info' && fail "the installed program is not stripped"
fi

# The manual page is the --help text: every option of one is in the other.
"$p/bin/vorlumen" --help | grep -o -e '--[a-z-]*' | sort -u >"$work/options"
[ -s "$work/options" ] || fail "--help lists no options"
while read -r option; do
    escaped=$(printf '%s' "$option" | sed 's/-/\\\\-/g')
    grep -q -e "$escaped" "$p/share/man/man6/vorlumen.6" || fail "the manual page does not name $option"
done <"$work/options"
if command -v groff >/dev/null 2>&1; then
    groff -man -Tutf8 -ww -z "$p/share/man/man6/vorlumen.6" 2>"$work/groff" || fail "groff cannot read the manual page"
    [ -s "$work/groff" ] && { cat "$work/groff"; fail "groff warns about the manual page"; }
fi

if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$p/share/metainfo/io.github.vorlumen.Vorlumen.metainfo.xml" >"$work/as" 2>&1 ||
        { cat "$work/as"; fail "appstreamcli rejects the AppStream entry"; }
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$p/share/applications/vorlumen.desktop" || fail "the desktop entry is not valid"
fi
echo "the play command's build installed every file, the program stripped"
