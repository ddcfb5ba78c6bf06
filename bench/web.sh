#!/usr/bin/env bash
# web.sh -- the web build's figures against their goals, in one run
#   bench/web.sh [TABLE_FILE] [--full]
# Builds the site (scripts/web.sh --build-only), then measures:
#   1. the site's transfer size with gzip, as headless Chromium receives it from our server;
#   2. the first frame of the opening picture after the start of the page's navigation;
#   3. the page's script time at 60 presents a second, as a share of one core (Chrome's own
#      ScriptDuration over 10 s of play);
#   4. a game tick under wasm against the native one: skyrake-run.js under node and the native
#      skyrake-run, the same game, one core, by the CPU time between a short and a long run (so
#      neither start-up counts);
#   5. with --full: the whole web part of the test command on two cores (taskset -c 0,1) from
#      an empty build folder, set-up included (several minutes).
# Appends one row per figure to TABLE_FILE (scripts/bench.sh's table), or prints a table.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
table=""
full=0
for arg in "$@"; do
    case $arg in
    --full) full=1 ;;
    *) table=$arg ;;
    esac
done
own_table=0
if [ -z "$table" ]; then
    table=$(mktemp)
    own_table=1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"; [ "$own_table" = 1 ] && rm -f "$table"' EXIT
row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$table"; }
met() { awk -v v="$1" -v g="$2" -v dir="$3" 'BEGIN { print ((dir == "<=" ? v <= g : v >= g) ? "met" : "missed") }'; }
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }

bash "$root/scripts/web.sh" --build-only >&2
web=$root/build-web
export NODE_PATH=$web/npm/node_modules
node_run=(node --no-experimental-fetch)

pin=()
if command -v taskset >/dev/null && taskset -c 0 true 2>/dev/null; then pin=(taskset -c 0); fi

# 1-3: the page in headless Chromium.
printf '\n== the page in headless Chromium (10 s of play)\n' >&2
out=$("${node_run[@]}" "$root/bench/web_bench.js" "$web/site" 10)
echo "$out" >&2
bytes=$(field transfer_bytes "$out")
kb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1024 }')
offline=0
while IFS= read -r f; do
    offline=$((offline + $(gzip -9c "$f" | wc -c)))
done < <(find "$web/site" -type f)
row "site transfer size (gzip)" "$kb KB" "<= 150 KB" "$(met "$kb" 150 "<=")" \
    "$(field files "$out") files as Chromium received them from our gzip server, headers included; the files alone gzip -9 to $(awk -v b="$offline" 'BEGIN { printf "%.1f", b / 1024 }') KB"
first=$(field first_frame_ms "$out")
row "first frame of the opening picture" "$first ms" "<= 1000 ms" "$(met "$first" 1000 "<=")" \
    "from the start of the navigation (a fresh load, no cache, from 127.0.0.1) to the first present"
share=$(awk -v s="$(field script_share "$out")" 'BEGIN { printf "%.2f", s * 100 }')
task=$(awk -v s="$(field task_share "$out")" 'BEGIN { printf "%.2f", s * 100 }')
row "page script time at 60 presents/s" "$share % of a core" "<= 5 %" "$(met "$share" 5 "<=")" \
    "Chrome's ScriptDuration over $(field seconds "$out") s of play at $(field rate "$out") presents/s; all main-thread work $task %"

# 4: a tick under wasm against the native one.
native_run=$root/build-bench/skyrake-run
[ -x "$native_run" ] || native_run=$root/build/skyrake-run
[ -x "$native_run" ] || { echo "bench/web.sh: no native skyrake-run (build/ or build-bench/)" >&2; exit 1; }
cpu_of() {   # the user + system CPU seconds of a command
    local TIMEFORMAT='%3U %3S' t
    t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    awk '{ print $1 + $2 }' <<<"$t"
}
short=20000
long=220000
printf '\n== a tick: skyrake-run.js under node against %s (one core)\n' "$native_run" >&2
n_short=$(cpu_of "${pin[@]}" "$native_run" --data "$root/build/data" --ticks $short --seed 1)
n_long=$(cpu_of "${pin[@]}" "$native_run" --data "$root/build/data" --ticks $long --seed 1)
w_short=$(cpu_of "${pin[@]}" "${node_run[@]}" "$web/skyrake-run.js" --data "$root/build/data" --ticks $short --seed 1)
w_long=$(cpu_of "${pin[@]}" "${node_run[@]}" "$web/skyrake-run.js" --data "$root/build/data" --ticks $long --seed 1)
echo "native: $n_short s / $n_long s; node: $w_short s / $w_long s" >&2
read -r n_us w_us ratio < <(awk -v a="$n_short" -v b="$n_long" -v c="$w_short" -v d="$w_long" -v n=$((long - short)) \
    'BEGIN { nt = (b - a) / n * 1e6; wt = (d - c) / n * 1e6; printf "%.2f %.2f %.2f\n", nt, wt, wt / nt }')
row "a tick under wasm / native" "${ratio}x" "<= 2x" "$(met "$ratio" 2 "<=")" \
    "skyrake-run --seed 1, CPU time of $long ticks less $short: node $w_us us a tick, native $n_us us ($(basename "$(dirname "$native_run")"))"

# 5: the web part of the test command on two cores, from nothing.
if [ "$full" = 1 ]; then
    printf '\n== the web build and checks on two cores, from an empty folder\n' >&2
    scratch=$work/build-web
    start=$(date +%s)
    taskset -c 0,1 bash "$root/scripts/web.sh" --check --dir "$scratch" >"$work/full.log" 2>&1 ||
        { tail -n 30 "$work/full.log" >&2; echo "bench/web.sh: the web checks failed" >&2; exit 1; }
    took=$(( $(date +%s) - start ))
    row "web build and checks, 2 cores" "$took s" "<= 600 s" "$(met "$took" 600 "<=")" \
        "scripts/web.sh --check under taskset -c 0,1 from an empty build folder: deps from Debian's sources, npm ci, the node suite, the page checks"
fi

if [ "$own_table" = 1 ]; then
    printf '\nSkyRake web figures, %s\n\n' "$(date -u +%Y-%m-%d)"
    awk -F'\t' '{ printf "%-38s %-18s %-12s %s\n", $1, $2, $3, $4 } END {}' "$table"
    printf '\nmeasured against:\n'
    awk -F'\t' '{ printf "  %s: %s\n", $1, $5 }' "$table"
fi
