#!/bin/sh
# The web build: installs what is missing (Debian's emscripten; node-acorn,
# which its JavaScript optimizer needs but does not find by itself; python3
# for the server), configures build-web/ with emcmake and builds it. The
# browser page is build-web/page/, a folder of static files that any web
# host can serve as it is.
#   tools/web.sh                 build everything and serve the page at
#                                http://127.0.0.1:8000 (Ctrl+C stops it)
#   tools/web.sh --build-only    build everything
#   tools/web.sh TARGET...       build only these targets
# Environment: WEB_BUILD_DIR (default build-web), JOBS (default all cores),
# PORT (default 8000).
set -eu
. "$(dirname "$0")/setup.sh"
serve=yes
case "${1:-}" in
    --build-only) serve=no; shift ;;
    -*) echo "tools/web.sh: unknown option '$1' (--build-only, or target names)" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && serve=no
port=${PORT:-8000}
case "$port" in
    ''|*[!0-9]*) echo "tools/web.sh: PORT: '$port' is not a port number" >&2; exit 2 ;;
esac

# shellcheck disable=SC2034 # read by install_missing_packages
VORLUMEN_PACKAGES="cmake make emscripten node-acorn nodejs python3"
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
[ "$serve" = yes ] || exit 0

echo "Serving $web_build_dir/page at http://127.0.0.1:$port (Ctrl+C stops)"
cd "$web_build_dir/page"
exec python3 -m http.server "$port" --bind 127.0.0.1
