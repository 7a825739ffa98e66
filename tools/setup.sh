# Shared by tools/play.sh and tools/test.sh (sourced, not run): installs the
# Debian packages the build needs when any is missing, then configures and
# builds. Environment: BUILD_DIR (default build), JOBS (default all cores).

VORLUMEN_PACKAGES="cmake make g++ libsdl2-dev zlib1g-dev libgtest-dev libbenchmark-dev pkg-config libpixman-1-dev libtomlplusplus-dev"

vorlumen_root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-$vorlumen_root/build}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

install_missing_packages() {
    missing=""
    for p in $VORLUMEN_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then
        sudo=""
    elif command -v sudo >/dev/null 2>&1; then
        sudo="sudo"
    else
        echo "These packages are missing and there is no sudo: install them as root:$missing" >&2
        exit 2
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# configure_and_build [cmake arguments...] -- [targets...]
configure_and_build() {
    cmake_args=""
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        cmake_args="$cmake_args $1"
        shift
    done
    [ $# -gt 0 ] && shift
    # shellcheck disable=SC2086
    cmake -S "$vorlumen_root" -B "$build_dir" $cmake_args
    if [ $# -eq 0 ]; then
        cmake --build "$build_dir" -j "$jobs"
    else
        for target in "$@"; do cmake --build "$build_dir" -j "$jobs" --target "$target"; done
    fi
}
