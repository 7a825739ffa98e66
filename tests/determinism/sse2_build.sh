#!/bin/sh
# The renderer's SSE2 paths on their own (VORLUMEN_AVX2=OFF): on a processor
# with AVX2 they draw only the last few pixels of a span, but they are the
# whole renderer where AVX2 is missing, and what the web build maps onto wasm
# SIMD. This check builds the `vorlumen` and `test_render` targets in a build
# directory of its own, runs the render tests (every kernel against put(),
# pixel by pixel) and the golden runs on it.
#   sse2_build.sh BUILD_DIR [JOBS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build=$1
jobs=${2:-2}
cmake -S "$source_dir" -B "$build" -DVORLUMEN_AVX2=OFF -DVORLUMEN_WERROR=ON -DVORLUMEN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target vorlumen test_render >/dev/null
(cd "$build" && ./test_render --gtest_brief=1)
sh "$here/golden_runs.sh" "$build/vorlumen"
