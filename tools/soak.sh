#!/bin/sh
# The long soak: the headless game driven by random keys for a million
# frames (or FRAMES), through deaths, restarts, menus, items and the credits,
# with the soak test's own checks (bounded entities and state, the same heap
# on every visit to the title) and the process's resident memory sampled
# every few seconds. Fails when the test fails or the memory grows: the
# highest sample of the second half may not exceed the first half's by more
# than 8 MiB. Usage: tools/soak.sh [FRAMES]; BUILD_DIR and JOBS as for
# tools/test.sh (a sanitized build dir works too).
set -eu
. "$(dirname "$0")/setup.sh"
install_missing_packages
configure_and_build -- test_soak

frames=${1:-1000000}
log="$build_dir/soak-rss.txt"
: >"$log"
echo "soaking for $frames frames; resident memory in $log"
VORLUMEN_SOAK_FRAMES=$frames "$build_dir/test_soak" --gtest_filter='Soak.*' &
pid=$!
start=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss" >>"$log"
    sleep 5
done
code=0
wait "$pid" || code=$?

# seconds and kB per line; print a dozen of them and judge the growth.
awk -v code="$code" '
    { t[NR] = $1; kb[NR] = $2 }
    END {
        if (NR < 4) { print "too few memory samples to judge"; exit code != 0 }
        step = int(NR / 12); if (step < 1) step = 1
        for (i = 1; i <= NR; i += step) printf "  %6d s  %8.1f MiB\n", t[i], kb[i] / 1024
        half = int(NR / 2)
        for (i = 1; i <= NR; i++) if (i <= half) { if (kb[i] > a) a = kb[i] } else if (kb[i] > b) b = kb[i]
        printf "peak %.1f MiB in the first half, %.1f MiB in the second\n", a / 1024, b / 1024
        if (b - a > 8 * 1024) { print "FAIL: the resident memory grew"; exit 1 }
        exit code != 0
    }' "$log" || { echo "soak failed"; exit 1; }
echo "soak passed"
