#!/bin/sh
# The web build plays the same game as the desktop build, bit for bit: the
# state hash of every frame (--hashes) of the debug playthrough to the end of
# the credits (Z every 4 frames) and of a losing run without --debug (the
# same keys, through three deaths), from the desktop program and from the
# wasm build under node, and what each printed; the losing run's full trace
# (every entity of every kind, every number as text), byte for byte; and
# screenshots of the playthrough, pixel for pixel.
# Fails at the first frame that differs, with its number and both hashes.
#   cross_build.sh VORLUMEN VORLUMEN_NODE_JS [--skip-stale]
# Skips (exit 77) when the wasm runner or node is missing (tools/web.sh
# vorlumen_node builds it), and with --skip-stale (as ctest runs it) when a
# source of the game is newer than the runner, which would then be checking
# another game.
set -u
exe=$1
runner=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$runner" ] || ! command -v node >/dev/null 2>&1; then
    echo "SKIP: no wasm runner at $runner or no node (build it with tools/web.sh vorlumen_node)"
    exit 77
fi
if [ "${3:-}" = --skip-stale ]; then
    newer=$(cd "$here/../.." && find runtime core heart hazards commands boss turns screens assets \
        \( -name '*.cpp' -o -name '*.h' \) -newer "$runner" | head -n 1)
    if [ -n "$newer" ]; then
        echo "SKIP: $newer is newer than the wasm runner (rebuild it with tools/web.sh vorlumen_node)"
        exit 77
    fi
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN { for (f = 4; f <= 20000; f += 4) print f, "Z tap" }' >"$work/z4.txt"

# run NAME BUILD ARGS...: BUILD is desktop or web.
run() {
    name=$1
    build=$2
    shift 2
    if [ "$build" = desktop ]; then set -- "$exe" "$@"; else set -- node "$runner" "$@"; fi
    "$@" --hashes "$work/$name.$build.hashes" >"$work/$name.$build.out" 2>"$work/$name.$build.err"
    echo "$?" >"$work/$name.$build.code"
}

# Every 500th frame: the web build has kernels of its own (SIMD128 in place
# of emulated SSE2), and the states' hashes do not see the pixels.
shots=$(seq -s ' ' 500 500 13000)
for build in desktop web; do
    args=""
    for f in $shots; do args="$args --screenshot $f:$work/playthrough-$f.$build.png"; done
    # shellcheck disable=SC2086
    run playthrough $build --headless --debug --seed 5 --input "$work/z4.txt" $args &
    run losing $build --headless --seed 3 --frames 12000 --input "$work/z4.txt" \
        --trace "$work/losing.$build.jsonl" --trace-kinds all &
done
wait

status=0
for name in playthrough losing; do
    for build in desktop web; do
        if [ "$(cat "$work/$name.$build.code")" != 0 ]; then
            echo "FAIL: the $build $name run exited $(cat "$work/$name.$build.code"):" \
                "$(head -c 300 "$work/$name.$build.err")"
            exit 1
        fi
    done
    # The first frame whose hash differs, or where one run stops early.
    first=$(awk 'NR == FNR { want[FNR] = $0; n = FNR; next }
                 { if (!(FNR in want) || want[FNR] != $0) { print FNR; exit } m = FNR }
                 END { if (m < n) print m + 1 }' \
        "$work/$name.desktop.hashes" "$work/$name.web.hashes" | head -n 1)
    frames=$(wc -l <"$work/$name.desktop.hashes")
    if [ -n "$first" ]; then
        desktop=$(sed -n "${first}p" "$work/$name.desktop.hashes")
        web=$(sed -n "${first}p" "$work/$name.web.hashes")
        echo "FAIL: $name: the web build's state differs from the desktop's at frame $first of $frames" \
            "(desktop '${desktop:-no frame}', web '${web:-no frame}'; is the wasm runner built from these sources?)"
        status=1
    elif ! cmp -s "$work/$name.desktop.out" "$work/$name.web.out"; then
        echo "FAIL: $name: the web build printed otherwise:"
        diff "$work/$name.desktop.out" "$work/$name.web.out" | head -n 10
        status=1
    elif [ -f "$work/$name.desktop.jsonl" ] &&
         ! cmp "$work/$name.desktop.jsonl" "$work/$name.web.jsonl" >"$work/cmp.txt" 2>&1; then
        echo "FAIL: $name: the traces differ: $(cat "$work/cmp.txt")"
        status=1
    else
        traced=""
        [ -f "$work/$name.desktop.jsonl" ] && traced=", and the full traces match byte for byte"
        echo "$name: all $frames frames hash alike in both builds$traced"
    fi
done
for f in $shots; do
    if ! differs=$(node "$here/same_pixels.js" "$work/playthrough-$f.desktop.png" "$work/playthrough-$f.web.png"); then
        echo "FAIL: playthrough frame $f is drawn otherwise in the web build: $differs"
        status=1
    fi
done
[ $status = 0 ] && echo "playthrough: frames $(echo "$shots" | tr ' ' ',') drawn alike in both builds"
exit $status
