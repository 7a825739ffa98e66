#!/bin/sh
# The renderer without its AVX-512 paths (VORLUMEN_AVX512=OFF): on a processor
# with AVX-512 the AVX2 paths then draw what the AVX-512 ones would, as they
# do wherever AVX-512 is missing. This check builds the `vorlumen` and
# `test_render` targets in a build directory of its own, runs the render
# tests (every kernel against put(), pixel by pixel) and the golden runs on it.
#   avx2_build.sh BUILD_DIR [JOBS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$1
jobs=${2:-2}
cmake -S "$source_dir" -B "$build" -DVORLUMEN_AVX512=OFF -DVORLUMEN_WERROR=ON -DVORLUMEN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target vorlumen test_render >/dev/null
(cd "$build" && ./test_render --gtest_brief=1)
sh "$here/golden_runs.sh" "$build/vorlumen"
