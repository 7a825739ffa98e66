#!/bin/sh
# The game as it plays today, pinned: checksums of the full traces (every
# entity of every kind) and of screenshots of three runs, compared with the
# ones kept in golden.txt beside this script. A change that must not alter the
# game (a refactor, a faster path) leaves every line the same; a change that
# does alter it says so by writing the file again and explaining why in its
# commit.
#   golden_runs.sh VORLUMEN            compare
#   golden_runs.sh VORLUMEN --update   write golden.txt anew
# The runs: the debug playthrough to the end of the credits (Z every 4
# frames), a losing run without --debug (the same keys, through three deaths)
# and a run of seeded random keys.
set -u
exe=$1
mode=${2:-compare}
here=$(cd "$(dirname "$0")" && pwd)
golden=$here/golden.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/inputs.sh"
write_inputs "$work"

# run NAME FRAMES ARGS...: the trace goes through a pipe into its checksum;
# screenshots of each frame in FRAMES (comma-separated) land in $work.
run() {
    name=$1
    frames=$2
    shift 2
    shots=""
    for f in $(echo "$frames" | tr ',' ' '); do shots="$shots --screenshot $f:$work/$name-$f.png"; done
    # shellcheck disable=SC2086
    { "$exe" "$@" $shots --trace /dev/fd/3 --trace-kinds all 3>&1 >"$work/$name.out" 2>"$work/$name.err"
      echo "$?" >"$work/$name.code"; } | cksum | awk '{ print $1, $2 }' >"$work/$name.sum"
}

run playthrough 1500,4000,7000,10000,13000 --headless --debug --seed 5 --input "$work/z4.txt" &
run losing 600,2500,5000,9000 --headless --seed 3 --frames 12000 --input "$work/z4.txt" &
run random 800,3000,6000,9000 --headless --seed 11 --frames 9000 --input "$work/random.txt" &
wait

for name in playthrough losing random; do
    if [ "$(cat "$work/$name.code")" != 0 ]; then
        echo "FAIL: the $name run exited $(cat "$work/$name.code"): $(head -c 300 "$work/$name.err")"
        exit 1
    fi
done
{
    for name in playthrough losing random; do
        echo "$name trace $(cat "$work/$name.sum")"
        echo "$name output $(cksum <"$work/$name.out" | awk '{ print $1, $2 }')"
        for f in "$work/$name"-*.png; do
            echo "$name $(basename "$f" .png | sed "s/^$name-/screenshot /") $(cksum <"$f" | awk '{ print $1, $2 }')"
        done
    done
} | sort >"$work/now.txt"

if [ "$mode" = --update ]; then
    cp "$work/now.txt" "$golden"
    echo "wrote $golden"
    exit 0
fi
if ! diff -u "$golden" "$work/now.txt" >"$work/diff.txt"; then
    echo "FAIL: the game plays differently from golden.txt (- kept, + now):"
    grep '^[-+][a-z]' "$work/diff.txt"
    exit 1
fi
echo "all $(wc -l <"$golden") traces, outputs and screenshots match golden.txt"
