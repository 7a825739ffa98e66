#!/bin/sh
# Runs each libFuzzer target of the parsers for a while, starting from the
# seed inputs and dictionaries in corpus/. Usage: run.sh BUILD_DIR [SECONDS]
# BUILD_DIR is a clang build with -DVORLUMEN_FUZZ=ON (see CMakeLists.txt).
# The corpus grows in BUILD_DIR/fuzz-corpus/; an input that fails a check
# or crashes is kept as BUILD_DIR/fuzz-finds/TARGET-crash-..., and the
# script exits non-zero.
set -eu
build=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in input_script command_line; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus" "$build/fuzz-finds"
    cp "$here/corpus/$target/"* "$corpus/"
    echo "fuzzing $target for $seconds s"
    # A fixed seed, so a run explores the same inputs every time and CI
    # stays repeatable; set FUZZ_SEED to explore afresh.
    "$build/fuzz_$target" -seed="${FUZZ_SEED:-1}" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 \
        -dict="$here/corpus/$target.dict" -artifact_prefix="$build/fuzz-finds/$target-" \
        -print_final_stats=1 "$corpus" >"$build/fuzz-$target.log" 2>&1 || status=1
    grep -E '^stat::number_of_executed_units|^stat::new_units_added' "$build/fuzz-$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -40 "$build/fuzz-$target.log"
        exit 1
    fi
done
