#!/bin/sh
# The command line end to end: what the program prints and the exit code it
# returns for good and bad arguments and files. Usage: cli_test.sh VORLUMEN
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect CODE ARGS...: runs the program; stdout and stderr land in $work/out, $work/err.
expect() {
    want=$1
    shift
    "$exe" "$@" >"$work/out" 2>"$work/err"
    got=$?
    [ "$got" -eq "$want" ] || fail "vorlumen $* exited $got, not $want: $(head -c 300 "$work/err")"
}

# An error is exactly one line on standard error and nothing on standard output.
one_line_error() {
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$1: error is not one line: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$1: printed on standard output: $(cat "$work/out")"
    grep -q -- "$2" "$work/err" || fail "$1: error '$(cat "$work/err")' does not mention '$2'"
}

expect 0 --version
grep -q '^vorlumen [0-9]' "$work/out" || fail "--version: $(cat "$work/out")"
expect 0 --help
grep -q -- '--screenshot' "$work/out" || fail "--help does not list --screenshot"

for bad in "--fps 0" "--fps abc" "--frames" "--platform ios" "--bogus" "--seed -1" "--screenshot 5" \
           "--trace-kinds bone"; do
    # shellcheck disable=SC2086
    expect 2 --headless $bad
    one_line_error "$bad" "${bad%% *}"
done

printf '1 Z down\n\n5 Z sideways\n' >"$work/bad.txt"
expect 2 --headless --frames 10 --input "$work/bad.txt"
one_line_error "bad script" "$work/bad.txt:3: key action 'sideways'"
expect 2 --headless --frames 10 --input "$work/missing.txt"
one_line_error "missing script" "$work/missing.txt"
expect 2 --headless --frames 10 --seed 1 --trace "$work/no/dir/t.jsonl"
one_line_error "unwritable trace" "$work/no/dir/t.jsonl: cannot write the trace: No such file or directory"

# Files that must not be lost or waited on: each refused at once, exit 2, one line.
mkfifo "$work/pipe"
printf '20 Z tap\n' >"$work/kept.txt"
for case in "--trace $work/pipe|no program reads this pipe" "--screenshot 1:$work/pipe|not a regular file" \
            "--input /dev/zero|not a regular file" "--input $work/pipe|not a regular file" \
            "--trace /dev/full|No space left on device" "--input $work/kept.txt --trace $work/./kept.txt|is also"; do
    # shellcheck disable=SC2086
    expect 2 --headless --frames 10 --seed 1 ${case%%|*}
    one_line_error "${case%%|*}" "${case#*|}"
done
[ "$(cat "$work/kept.txt")" = '20 Z tap' ] || fail "the input script was overwritten"
expect 2 --contact-sheet "$work/pipe"
one_line_error "--contact-sheet onto a pipe" "pipe: cannot write: it is a named pipe, not a regular file"

# A write that fails in the middle of a run (the file size limit here) stops
# the run at that frame, with the cause.
(ulimit -f 40 && trap '' XFSZ && exec "$exe" --headless --seed 1 --frames 100000 --trace "$work/limited.jsonl" \
    --screenshot "5000:$work/late.png") >"$work/out" 2>"$work/err"
[ $? -eq 2 ] || fail "a trace that stops taking writes did not exit 2: $(cat "$work/err")"
grep -q 'limited.jsonl: cannot write the trace: File too large' "$work/err" || fail "no cause: $(cat "$work/err")"
[ ! -e "$work/late.png" ] || fail "the run played on after its trace failed"

# A script too large for the memory allowed (150 MB of comments in 120 MB) is
# an error, not a script cut short and played.
# (Skipped where the program cannot start in so little, under AddressSanitizer;
# the shell in between keeps its report of the abort off the test's output.)
if sh -c 'ulimit -v 120000 && "$0" --headless --frames 1' "$exe" >/dev/null 2>&1; then
    yes '#' | head -c 150000000 >"$work/large.txt"
    (ulimit -v 120000 && exec "$exe" --headless --frames 1 --input "$work/large.txt") >"$work/out" 2>"$work/err"
    [ $? -eq 2 ] || fail "a script that does not fit in memory did not exit 2: $(cat "$work/err")"
    grep -q 'large.txt: not enough memory to read the input script' "$work/err" || fail "150 MB: $(cat "$work/err")"
    rm -f "$work/large.txt"
fi

# Ctrl-C and kill end a headless run after its frame: every trace line whole.
for sig in INT:130 TERM:143; do
    env --default-signal=INT "$exe" --headless --seed 1 --trace "$work/sig.jsonl" --trace-kinds all \
        >/dev/null 2>"$work/err" &
    pid=$!
    sleep 1
    kill -s "${sig%:*}" "$pid"
    ( sleep 30 && kill -KILL "$pid" ) 2>/dev/null &
    watchdog=$!
    wait "$pid"
    got=$?
    kill "$watchdog" 2>/dev/null
    [ "$got" -eq "${sig#*:}" ] || fail "SIG${sig%:*}: exited $got, not ${sig#*:}: $(cat "$work/err")"
    [ "$(tail -c 1 "$work/sig.jsonl" | od -An -c | tr -d ' ')" = '\n' ] || fail "SIG${sig%:*}: the last trace line is cut"
done

# Without a display and without --headless, the game does not play unseen.
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$exe" --frames 3 --seed 1 >"$work/out" 2>"$work/err"
[ $? -ne 0 ] || fail "without a display the game played on unseen"
grep -q 'no display could be opened; --headless runs without one' "$work/err" ||
    fail "without a display: $(cat "$work/err")"

expect 0 --list-assets
asset_line='^(image [A-Za-z0-9_]+ [1-9][0-9]*|sound [A-Za-z0-9_]+|font [A-Za-z0-9_]+)$'
grep -Eqv "$asset_line" "$work/out" &&
    fail "--list-assets printed a line of another form: $(grep -Ev "$asset_line" "$work/out" | head -1)"
grep -q '^image ' "$work/out" || fail "--list-assets lists no image"

# Headless runs: traces repeat byte for byte; screenshots are PNG files.
printf '20 Z tap\n90 Right tap\n' >"$work/in.txt"
for n in 1 2; do
    expect 0 --headless --frames 120 --seed 9 --input "$work/in.txt" --trace "$work/t$n.jsonl" --trace-kinds all \
        --screenshot "120:$work/s$n.png"
done
cmp -s "$work/t1.jsonl" "$work/t2.jsonl" || fail "two runs with the same seed and input wrote different traces"
[ "$(wc -l <"$work/t1.jsonl")" -eq 121 ] || fail "trace has $(wc -l <"$work/t1.jsonl") lines, not 121"
head -c 8 "$work/s1.png" | od -An -tx1 | grep -q '89 50 4e 47 0d 0a 1a 0a' || fail "screenshot is not a PNG"
cmp -s "$work/s1.png" "$work/s2.png" || fail "the same frame gave different screenshots"

expect 0 --headless --frames 3
grep -Eq '^seed: [0-9]+$' "$work/out" || fail "a run without --seed does not print its seed"

# The recording's replay line is a command to paste: a name with a space is quoted.
expect 0 --headless --frames 3 --seed 4 --record "$work/my run.txt"
sed -n 2p "$work/my run.txt" | grep -qF -- "# replay: vorlumen --seed 4 --input '$work/my run.txt'" ||
    fail "replay line: $(sed -n 2p "$work/my run.txt")"

expect 0 --contact-sheet "$work/sheet.png"
[ -s "$work/sheet.png" ] || fail "--contact-sheet wrote nothing"

if [ "$failures" -ne 0 ]; then
    echo "$failures command-line check(s) failed"
    exit 1
fi
echo "all command-line checks passed"
