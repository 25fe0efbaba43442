#!/usr/bin/env bash
# One bounded run of a fuzz target:
#   run.sh TARGET SEEDS WORK [OPTION...]
# It starts from the seeds in the tree and the inputs earlier runs found (kept
# in WORK/corpus/NAME), stops after TRAINER_FUZZ_SECONDS (5 when unset) and
# fails on any finding; the input that found it is WORK/artifacts/NAME-*.
# The options given after WORK go to libFuzzer after its defaults.
set -euo pipefail
target=$1 seeds=$2 work=$3
shift 3
seconds=${TRAINER_FUZZ_SECONDS:-5}
name=$(basename "$target")
mkdir -p "$work/corpus/$name" "$work/artifacts" "$work/logs"
log="$work/logs/$name.log"
status=0
"$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$name-" "$@" "$work/corpus/$name" "$seeds" >"$log" 2>&1 ||
    status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
if [ "$status" -ne 0 ] || [ -z "$runs" ]; then
    cat "$log"
    echo "$name: FAILED (exit status $status); the input is in $work/artifacts/" >&2
    exit 1
fi
echo "$name: $runs executions in $seconds s, corpus of $(ls "$work/corpus/$name" | wc -l) inputs" |
    tee "$work/logs/$name.summary"
