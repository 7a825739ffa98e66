#!/bin/sh
# The renderer with its widest paths left out, as a processor without them
# draws: `sse2` leaves out AVX2 and AVX-512 (VORLUMEN_AVX2=OFF: the SSE2 paths
# then draw whole spans, not only their last few pixels, and they are what the
# web build maps onto wasm SIMD), `avx2` leaves out AVX-512 alone
# (VORLUMEN_AVX512=OFF). This check builds the `vorlumen` and `test_render`
# targets in a build directory of its own, runs the render tests (every kernel
# against put(), pixel by pixel) and the golden runs on it.
#   narrow_build.sh sse2|avx2 BUILD_DIR [JOBS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
case ${1:-} in
sse2) option=-DVORLUMEN_AVX2=OFF ;;
avx2) option=-DVORLUMEN_AVX512=OFF ;;
*) echo "narrow_build.sh: the first argument must be sse2 or avx2, not '${1:-}'" >&2; exit 2 ;;
esac
build=$2
jobs=${3:-2}
cmake -S "$source_dir" -B "$build" "$option" -DVORLUMEN_WERROR=ON -DVORLUMEN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target vorlumen test_render >/dev/null
(cd "$build" && ./test_render --gtest_brief=1)
sh "$here/golden_runs.sh" "$build/vorlumen"
