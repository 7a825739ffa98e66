#!/bin/sh
# Builds the browser page and serves it at http://127.0.0.1:8000, setting up
# a fresh Debian machine first (missing packages are installed with apt-get,
# through sudo when not root). The page is a folder of static files,
# build-web/page/, that any web host can serve as it is.
#   tools/web.sh               build and serve (Ctrl+C stops the server)
#   tools/web.sh --build-only  build and stop
# Environment: BUILD_DIR (default build-web), JOBS, PORT (default 8000).
set -eu
. "$(dirname "$0")/setup.sh"
case "${1:-}" in
    ""|--build-only) ;;
    *) echo "tools/web.sh: unknown argument '$1' (--build-only or nothing)" >&2; exit 2 ;;
esac
port=${PORT:-8000}
case "$port" in
    ''|*[!0-9]*) echo "tools/web.sh: PORT: '$port' is not a port number" >&2; exit 2 ;;
esac

# Debian's emscripten with the JavaScript parser its optimizer needs, and
# python3 for the server.
VORLUMEN_PACKAGES="cmake make emscripten node-acorn python3"
install_missing_packages
build_dir=${BUILD_DIR:-$vorlumen_root/build-web}

# The optimizer loads acorn from node's module path, which does not include
# Debian's folder of node modules by itself.
acorn=$(dpkg -L node-acorn | grep -m1 '/acorn/package.json$')
NODE_PATH="$(dirname "$(dirname "$acorn")")${NODE_PATH:+:$NODE_PATH}"
export NODE_PATH

emcmake cmake -S "$vorlumen_root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$jobs"
echo "The page: $build_dir/page"
[ "${1:-}" = "--build-only" ] && exit 0

echo "Serving it at http://127.0.0.1:$port (Ctrl+C stops)"
cd "$build_dir/page"
exec python3 -m http.server "$port" --bind 127.0.0.1
