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
one_line_error "unwritable trace" "$work/no/dir/t.jsonl"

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

expect 0 --contact-sheet "$work/sheet.png"
[ -s "$work/sheet.png" ] || fail "--contact-sheet wrote nothing"

if [ "$failures" -ne 0 ]; then
    echo "$failures command-line check(s) failed"
    exit 1
fi
echo "all command-line checks passed"
