#!/bin/sh
# Two runs of the real program with the same seed and input, each in a fresh
# process, write byte-identical traces (every entity of every kind listed)
# and screenshots: the debug playthrough from launch to the end of the
# credits, and a losing run of random keys through deaths and restarts.
# Usage: traces_match.sh VORLUMEN
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

. "$(dirname "$0")/inputs.sh"
write_inputs "$work"

# run NAME ARGS...: the trace goes through a pipe into its checksum (a full
# trace of the playthrough is some hundreds of megabytes); the exit code,
# standard output and error are kept.
run() {
    name=$1
    shift
    { "$exe" "$@" --trace /dev/fd/3 --trace-kinds all 3>&1 >"$work/$name.out" 2>"$work/$name.err"
      echo "exit $?" >"$work/$name.code"; } | cksum >"$work/$name.sum"
}

# compare NAME: both runs exited 0 and wrote the same trace and pictures.
compare() {
    for n in 1 2; do
        [ "$(cat "$work/$1$n.code")" = "exit 0" ] ||
            fail "$1 run $n: $(cat "$work/$1$n.code"): $(head -c 300 "$work/$1$n.err")"
    done
    cmp -s "$work/$1""1.sum" "$work/$1""2.sum" ||
        fail "$1: the traces differ ($(cat "$work/$1""1.sum") against $(cat "$work/$1""2.sum"))"
    cmp -s "$work/$1""1.out" "$work/$1""2.out" || fail "$1: the standard outputs differ"
    for f in "$work/$1"1-*.png; do
        cmp -s "$f" "$(echo "$f" | sed "s|/$1""1-|/$1""2-|")" || fail "$1: screenshot $(basename "$f") differs"
    done
}

for n in 1 2; do
    run "playthrough$n" --headless --debug --seed 5 --input "$work/z4.txt" \
        --screenshot "1500:$work/playthrough$n-a.png" --screenshot "7000:$work/playthrough$n-b.png" &
    run "losing$n" --headless --frames 9000 --seed 11 --input "$work/random.txt" \
        --screenshot "4000:$work/losing$n-a.png" &
done
wait
compare playthrough
compare losing
grep -qx 'message: loser!' "$work/playthrough1.out" || fail "the playthrough did not reach the end of the credits"

if [ "$failures" -ne 0 ]; then
    echo "$failures determinism check(s) failed"
    exit 1
fi
echo "both pairs of runs wrote identical traces, outputs and screenshots"
