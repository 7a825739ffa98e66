#!/bin/sh
# The browser test (tests/browser/browser_test.mjs): sets up what it needs on
# a fresh Debian machine (Chromium's headless shell, node and npm, then
# puppeteer-core as pinned by tests/browser/package-lock.json) and plays the
# built page in headless Chromium against the desktop build.
#   tools/browser_test.sh [NATIVE_VORLUMEN [PAGE_DIR]]   (default build/vorlumen build-web/page)
set -eu
. "$(dirname "$0")/setup.sh"
native=${1:-$vorlumen_root/build/vorlumen}
page=${2:-$vorlumen_root/build-web/page}

VORLUMEN_PACKAGES="chromium-headless-shell"
# node and npm may come from elsewhere than Debian's packages; only when the
# commands are missing are Debian's installed.
command -v node >/dev/null 2>&1 || VORLUMEN_PACKAGES="$VORLUMEN_PACKAGES nodejs"
command -v npm >/dev/null 2>&1 || VORLUMEN_PACKAGES="$VORLUMEN_PACKAGES npm"
install_missing_packages

cd "$vorlumen_root/tests/browser"
npm ci --no-audit --no-fund --loglevel=error
CHROMIUM=${CHROMIUM:-$(dpkg -L chromium-headless-shell | grep -m1 '/bin/chromium-headless-shell$')}
export CHROMIUM
exec node browser_test.mjs "$native" "$page"
