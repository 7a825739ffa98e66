#!/bin/sh
# Builds Vorlumen and runs every test, setting up a fresh Debian machine
# first (missing packages are installed with apt-get, through sudo when not
# root). Arguments go to cmake, e.g. tools/test.sh -DVORLUMEN_WERROR=ON.
set -eu
. "$(dirname "$0")/setup.sh"
# The checkers of the installed desktop entry, AppStream entry and manual page.
VORLUMEN_PACKAGES="$VORLUMEN_PACKAGES appstream desktop-file-utils groff-base"
install_missing_packages
configure_and_build "$@"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
