#!/bin/sh
# The game built with fused multiply-adds allowed (-mfma) must play exactly as
# the default build: the same traces and screenshots as golden.txt. A compiler
# that fuses a * b + c into one rounding changes the doubles the game runs on,
# so the build turns contraction off for every compiler; this check builds only
# the `vorlumen` target in a build directory of its own and runs the golden
# runs on it.
#   fma_build.sh BUILD_DIR [JOBS]
# Skipped (exit 0) on a processor without FMA, where such a binary cannot run.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$1
jobs=${2:-2}
if ! grep -qw fma /proc/cpuinfo 2>/dev/null; then
    echo "skipped: this processor has no FMA"
    exit 0
fi
cmake -S "$source_dir" -B "$build" -DCMAKE_CXX_FLAGS=-mfma -DVORLUMEN_WERROR=ON -DVORLUMEN_TESTS=OFF \
    -DVORLUMEN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target vorlumen >/dev/null
sh "$here/golden_runs.sh" "$build/vorlumen"
