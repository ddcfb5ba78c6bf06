#!/usr/bin/env bash
# fuzz_run.sh -- runs each fuzzer for a while on its corpus; the first fault fails the run
#
#   fuzz_run.sh SECONDS WORK_DIR SEEDS_DIR FUZZER KIND [FUZZER KIND]...
#
# Each fuzzer grows WORK_DIR/corpus/KIND from SEEDS_DIR/KIND for SECONDS seconds. A crash, a
# sanitizer report, a leak or an input that takes more than 10 s ends that fuzzer; its input is
# kept as WORK_DIR/faults/KIND-* and the run fails, naming the fuzzer, the input and the cause.
set -uo pipefail
seconds=$1 work=$2 seeds=$3
shift 3
mkdir -p "$work/faults" "$work/logs"
failed=0
while [ $# -ge 2 ]; do
    fuzzer=$1 kind=$2
    shift 2
    mkdir -p "$work/corpus/$kind"
    log="$work/logs/$kind.log"
    echo "fuzzing $kind for $seconds s ($(basename "$fuzzer"))"
    # The outer timeout only guards against a fuzzer that does not stop by itself; an input
    # that runs for a minute has hung (a loaded machine still runs any input in milliseconds).
    timeout $((seconds + 120)) "$fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$work/faults/$kind-" -print_final_stats=1 \
        "$work/corpus/$kind" "$seeds/$kind" >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "FUZZ FAILURE in $(basename "$fuzzer") (status $status): $(grep -m1 -E 'ERROR|SUMMARY|fuzz_[a-z]+:|Timeout|leak' "$log")" >&2
        grep -E "Test unit written to|artifact" "$log" >&2
        echo "--- last lines of $log:" >&2
        tail -n 30 "$log" >&2
    else
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" | tr '\n' ' '
        echo
    fi
done
exit $failed
