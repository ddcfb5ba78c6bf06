#!/usr/bin/env bash
# fuzz_run.sh -- runs each fuzzer on its corpus; the first fault fails the run
#
#   fuzz_run.sh short WORK_DIR SEEDS_DIR FUZZER KIND RUNS [FUZZER KIND RUNS]...
#   fuzz_run.sh long SECONDS WORK_DIR SEEDS_DIR FUZZER KIND RUNS [FUZZER KIND RUNS]...
#
# short, the test command's: each fuzzer tries RUNS inputs grown from the committed seeds alone,
# taken in the order of their names, with a fixed seed of its random choices, in a corpus made
# anew and with the addresses of the process fixed (setarch -R: the comparisons it learns from
# hold addresses): the same tree gives the same inputs and the same result on every machine and
# every run, however fast or loaded it is.
# long, for exploring: each fuzzer runs SECONDS seconds with a new random seed, growing
# WORK_DIR/corpus/KIND from one run to the next (RUNS is not used).
# A crash, a sanitizer report, a leak or an input that takes more than 60 s ends that fuzzer; its
# input is kept as WORK_DIR/faults/KIND-* and the run fails, naming the fuzzer, the input and the
# cause.
set -uo pipefail
mode=$1
shift
case $mode in
short) seconds=0 ;;
long) seconds=$1 && shift ;;
*) echo "fuzz_run.sh: the mode is short or long, not '$mode'" >&2 && exit 2 ;;
esac
work=$1 seeds=$2
shift 2
mkdir -p "$work/faults" "$work/logs"
if [ "$mode" = short ] && ! setarch "$(uname -m)" -R true; then
    echo "fuzz_run.sh: setarch -R cannot fix this machine's addresses (util-linux's setarch," \
        "and the personality system call)" >&2
    exit 2
fi
failed=0
while [ $# -ge 3 ]; do
    fuzzer=$1 kind=$2 runs=$3
    shift 3
    [ -d "$seeds/$kind" ] || { echo "fuzz_run.sh: no seeds in $seeds/$kind" >&2 && exit 2; }
    log="$work/logs/$kind.log"
    if [ "$mode" = short ]; then
        corpus="$work/short/$kind"
        rm -rf "$corpus"
        mkdir -p "$corpus"
        list="$work/short/$kind.seeds"
        (cd "$seeds/$kind" && LC_ALL=C ls -A) | sed "s|^|$seeds/$kind/|" | paste -sd, >"$list"
        if ls -A "$seeds/$kind" | grep -q ','; then
            echo "fuzz_run.sh: a seed's name in $seeds/$kind holds a comma" >&2 && exit 2
        fi
        echo "fuzzing $kind: $runs inputs from the seeds, seed 1 ($(basename "$fuzzer"))"
        # Nothing here depends on the clock: no time limit, no reloading of the corpus.
        # The outer timeout only guards against a fuzzer that never ends.
        run=(setarch "$(uname -m)" -R "$fuzzer" -runs="$runs" -seed=1 -reload=0
            -seed_inputs=@"$list" "$corpus")
        guard=3600
    else
        corpus="$work/corpus/$kind"
        mkdir -p "$corpus"
        echo "fuzzing $kind for $seconds s, a random seed ($(basename "$fuzzer"))"
        run=("$fuzzer" -max_total_time="$seconds" -seed=0 "$corpus" "$seeds/$kind")
        guard=$((seconds + 120))
    fi
    # An input that runs for a minute has hung (a loaded machine still runs any input in
    # milliseconds).
    timeout "$guard" "${run[@]}" -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$work/faults/$kind-" -print_final_stats=1 >"$log" 2>&1
    status=$?
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "FUZZ FAILURE in $(basename "$fuzzer") (status $status): $(grep -m1 -E 'ERROR|SUMMARY|fuzz_[a-z]+:|Timeout|leak' "$log")" >&2
        grep -E "Test unit written to|artifact" "$log" >&2
        echo "--- last lines of $log:" >&2
        tail -n 30 "$log" >&2
    else
        # What the run reached (the same on every run of the same tree in the short mode).
        done_line=$(grep -m1 -E '^#[0-9]+[[:space:]]+DONE' "$log" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+')
        echo "$(grep -E '^stat::number_of_executed_units' "$log" | tr -s ' '); ${done_line:-no final line}"
    fi
done
[ $# -eq 0 ] || { echo "fuzz_run.sh: the fuzzers come as FUZZER KIND RUNS" >&2 && exit 2; }
exit $failed
