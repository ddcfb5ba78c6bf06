#!/usr/bin/env bash
# bench.sh -- installs what is missing, builds SkyRake in Release with the benchmarks and prints
# the table of figures against their goals:
#   1. skyrake-bench: the present's conversion, the dirty-tile repair, page shifts, the sync,
#      sprites and a busy game tick, each against its memcpy floor measured in the same run;
#   2. headless throughput: skyrake-run --ticks 200000 --seed 1 on one core;
#   3. long-run memory: skyrake-run's resident memory at the end of 10,000 and 1,000,000 ticks;
#   4. the real window under Xvfb at the default size and at 1600 x 1000 (bench/window.sh);
#   5. the Windows build: a fresh scripts/windows.sh on two cores, and the Windows game under
#      Wine on Xvfb (bench/wine.sh; about ten minutes more; SKYRAKE_BENCH_WINDOWS=0 leaves it).
#   6. the web build (bench/web.sh): the site's transfer size, its first frame and script time
#      in headless Chromium, and a tick under wasm against the native one.
# Takes a few minutes. No figure here is a test: a missed goal is printed, not failed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh" test
build="$root/build-bench"
jobs=$(nproc 2>/dev/null || echo 2)

step() { printf '\n== %s\n' "$*" >&2; }

step "Release build with the benchmarks in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKYRAKE_BENCH=ON \
      -DSKYRAKE_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "$jobs" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
table="$work/table.tsv"
: >"$table"
row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$table"; }

# One core for everything timed here, when the machine lets us choose.
pin=()
if command -v taskset >/dev/null && taskset -c 0 true 2>/dev/null; then pin=(taskset -c 0); fi

step "skyrake-bench (each figure beside its floor)"
"${pin[@]}" "$build/skyrake-bench" --table="$table" >&2

step "the viewer: seeks anywhere in an hour's game (216,000 ticks), one core"
"$build/skyrake-run" --ticks 216000 --seed 1 --record "$work/hour.rec" --data "$build/data" >&2
"${pin[@]}" "$build/skyrake-bench-seek" --data "$build/data" --recording "$work/hour.rec" \
    --table="$table" >&2
"${pin[@]}" "$build/skyrake-bench-seek" --data "$build/data" --recording "$work/hour.rec" \
    --summed --table="$table" >&2

measure() { "$build/skyrake-bench-measure" "$@"; }
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p" <<<"$2"; }

step "headless throughput: skyrake-run --ticks 200000 --seed 1, one core"
out=$(measure "${pin[@]}" "$build/skyrake-run" --ticks 200000 --seed 1)
echo "$out" >&2
wall=$(field wall_s "$out")
rate=$(awk -v w="$wall" 'BEGIN { printf "%.0f", 200000 / w }')
row "headless throughput (skyrake-run, one core)" "$rate ticks/s" ">= 20000 ticks/s" \
    "$(awk -v r="$rate" 'BEGIN { print (r >= 20000) ? "met" : "missed" }')" \
    "200,000 ticks in $wall s wall, $(field cpu_s "$out") s CPU; set-up and intro included"

step "long-run memory: skyrake-run for 10,000 and 1,000,000 ticks"
short=$(measure "$build/skyrake-run" --ticks 10000 --seed 1)
echo "$short" >&2
long=$(measure "$build/skyrake-run" --ticks 1000000 --seed 1)
echo "$long" >&2
r1=$(field rss_kb "$short"); r2=$(field rss_kb "$long")
row "resident memory, 10,000 -> 1,000,000 ticks" "$r1 KB -> $r2 KB ($((r2 - r1)) KB)" \
    "within 1024 KB" "$(awk -v d=$((r2 - r1)) 'BEGIN { print (d <= 1024 && d >= -1024) ? "met" : "missed" }')" \
    "at the end of each run; peaks $(field max_rss_kb "$short") KB and $(field max_rss_kb "$long") KB"

step "the real window under Xvfb (10 s at each size)"
bash "$root/bench/window.sh" "$build" "$table"

step "the web build (bench/web.sh; --full there adds the web checks' time on two cores)"
bash "$root/bench/web.sh" "$table"
if [ "${SKYRAKE_BENCH_WINDOWS:-1}" != 0 ]; then
    step "the Windows build, fresh on two cores, and the game under Wine (about 10 min)"
    bash "$root/bench/wine.sh" "$table"
fi

# The table: the figures, then what each was measured against.
model=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo 2>/dev/null || echo unknown)
printf '\nSkyRake benchmarks on %s CPUs (%s), %s\n\n' "$(nproc)" "$model" "$(date -u +%Y-%m-%d)"
awk -F'\t' '
    { fig[NR] = $1; val[NR] = $2; goal[NR] = $3; met[NR] = $4; note[NR] = $5
      if (length($1) > w1) w1 = length($1); if (length($2) > w2) w2 = length($2)
      if (length($3) > w3) w3 = length($3) }
    END {
        if (w1 < 6) w1 = 6
        printf "%-*s  %-*s  %-*s  %s\n", w1, "figure", w2, "measured", w3, "goal", "met"
        for (i = 1; i <= NR; ++i)
            printf "%-*s  %-*s  %-*s  %s\n", w1, fig[i], w2, val[i], w3, goal[i], met[i]
        printf "\nmeasured against:\n"
        for (i = 1; i <= NR; ++i) printf "  %s: %s\n", fig[i], note[i]
    }' "$table"
