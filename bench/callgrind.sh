#!/bin/sh
# Instructions per drawn frame of two fixed stretches of the debug playthrough
# (Z tapped every 4 frames, seed 1), counted by callgrind: unlike a stopwatch
# the count repeats exactly on a busy machine, so a regression shows as a
# number. The README's table holds the figures.
#
#   bench/callgrind.sh [BUILD_DIR]        (default: build)
#
# Needs valgrind and a build with the benchmarks. The count depends on the
# compiler and on the vector paths the processor takes (AVX2 or not).
set -eu
build="${1:-build}"
bench="$build/vorlumen_bench"
if [ ! -x "$bench" ]; then
    echo "callgrind.sh: $bench not found (build the benchmarks first)" >&2
    exit 2
fi
if ! command -v valgrind > /dev/null 2>&1; then
    echo "callgrind.sh: valgrind is not installed (apt-get install valgrind)" >&2
    exit 2
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for stretch in intro background; do
    valgrind --tool=callgrind --callgrind-out-file="$out/$stretch.out" --collect-atstart=no \
        --toggle-collect='*run_stretch*' "$bench" --benchmark_filter="BM_Stretch/$stretch/" > /dev/null 2>&1
    total=$(grep '^summary:' "$out/$stretch.out" | awk '{print $2}')
    # Each stretch is 600 frames (bench/game_bench.cpp).
    echo "$stretch: $total instructions in 600 frames, $((total / 600)) a frame"
done
