#!/bin/sh
# The built-in player on a range of seeds, headless, as a Markdown table: how
# each run ended, its frames, the lowest HP, the HP lost in each enemy turn
# and the processor time of the search (all of it, and the most in one frame).
#   bench/autoplay_seeds.sh VORLUMEN [FIRST [LAST [JOBS]]]    default seeds 1 to 20, 4 at once
# Exits 1 when a seed is not cleared.
set -u
exe=$1
first=${2:-1}
last=${3:-20}
jobs=${4:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seq "$first" "$last" | xargs -P "$jobs" -I{} sh -c '"$1" --headless --autoplay --seed {} >"$2/{}.txt" 2>&1' _ "$exe" "$work"

echo "| seed | result | frames | lowest HP | HP lost in turns 1 to 7 | search (s) | most in one frame (ms) |"
echo "|---:|---|---:|---:|---|---:|---:|"
failed=0
for s in $(seq "$first" "$last"); do
    f=$work/$s.txt
    result=$(sed -n 's/^autoplay: \([a-z]*\) after \([0-9]*\) frames$/\1 \2/p' "$f")
    [ "${result%% *}" = cleared ] || failed=1
    lowest=$(sed -n 's/^lowest HP: //p' "$f")
    lost=$(sed -n 's/^HP lost per enemy turn: //p' "$f")
    search=$(sed -n 's/^search: \([0-9.]*\) s .* at most \([0-9.]*\) ms in one frame$/\1 | \2/p' "$f")
    echo "| $s | ${result%% *} | ${result#* } | $lowest | $lost | $search |"
done
exit $failed
