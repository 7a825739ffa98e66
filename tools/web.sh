#!/bin/sh
# The web build: installs what is missing (Debian's emscripten, and
# node-acorn, which its JavaScript optimizer needs but does not find by
# itself), then configures build-web/ with emcmake and builds it.
#   tools/web.sh [TARGET...]     build everything, or only these targets
# Environment: WEB_BUILD_DIR (default build-web), JOBS (default all cores).
set -eu
. "$(dirname "$0")/setup.sh"
# shellcheck disable=SC2034 # read by install_missing_packages
VORLUMEN_PACKAGES="cmake make emscripten node-acorn nodejs"
install_missing_packages

web_build_dir=${WEB_BUILD_DIR:-$vorlumen_root/build-web}
# The folder of Debian's node modules, where acorn is.
NODE_PATH=$(dirname "$(dpkg -L node-acorn | grep '/acorn/package.json$' | head -n 1)")
NODE_PATH=$(dirname "$NODE_PATH")
export NODE_PATH
# Debian's emscripten comes with its C and C++ libraries built, in a cache
# it only reads: nothing is downloaded or built for it here.

emcmake cmake -S "$vorlumen_root" -B "$web_build_dir" -DCMAKE_BUILD_TYPE=Release \
    -DVORLUMEN_TESTS=OFF -DVORLUMEN_BENCH=OFF -DVORLUMEN_WERROR=ON
if [ $# -eq 0 ]; then
    cmake --build "$web_build_dir" -j "$jobs"
else
    for target in "$@"; do cmake --build "$web_build_dir" -j "$jobs" --target "$target"; done
fi
