#!/bin/sh
# Builds Vorlumen and starts it, setting up a fresh Debian machine first
# (missing packages are installed with apt-get, through sudo when not root).
# Arguments go to the game, e.g. tools/play.sh --platform android.
set -eu
. "$(dirname "$0")/setup.sh"
install_missing_packages
configure_and_build -- vorlumen
exec "$build_dir/vorlumen" "$@"
