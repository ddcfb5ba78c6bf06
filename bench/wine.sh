#!/usr/bin/env bash
# wine.sh -- the Windows build's two goals, measured:
#   1. the minutes that scripts/windows.sh adds to the test command on a 2-core machine: a
#      fresh run (its own build folder, its libraries built from source again, a new Wine
#      prefix) pinned to two cores with taskset, set-up included;
#   2. the Windows game under Wine on Xvfb at the default size: presents a second (counted by
#      skyrake-counted.exe, the game with a present hook, bench/present_hook.cpp) and the CPU of
#      the game's process as a share of one core, with Wine's server and the X server beside it.
#   wine.sh TABLE_FILE
# Appends one table row per figure to TABLE_FILE (the format of scripts/bench.sh). Takes about
# as long as the fresh run, then 20 s. SKYRAKE_WINE_FRESH=0 measures the window only, on the
# build of an earlier run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
table=$1
seconds=${SKYRAKE_WINDOW_SECONDS:-10}
out=$root/build-bench-windows
work=$(mktemp -d)
xpid=""
gpid=""
wine_run=$root/platform/sdl/windows/wine-run.sh
prefix=$out/wine

cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null || true
    "$wine_run" "$prefix" --end >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$table"; }

# --- 1. the fresh run ----------------------------------------------------------------------------
pin=()
cores="all $(nproc) cores"
if command -v taskset >/dev/null && taskset -c 0,1 true 2>/dev/null; then
    pin=(taskset -c 0,1)
    cores="2 cores (taskset -c 0,1)"
fi
if [ "${SKYRAKE_WINE_FRESH:-1}" != 0 ]; then
rm -rf "$out"
start=$(date +%s.%N)
status=0
SKYRAKE_WINDOWS_BUILD=$out "${pin[@]}" bash "$root/scripts/windows.sh" >"$work/windows.log" 2>&1 ||
    status=$?
end=$(date +%s.%N)
minutes=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 60 }')
steps=$(sed -n '/time per step/,$p' "$work/windows.log" | awk 'NR > 1 && $1 ~ /s$/ {
            t = $1; $1 = ""; sub(/^ /, ""); printf "%s%s %s", sep, $0, t; sep = "; " }')
if [ "$status" = 0 ]; then
    row "Windows build and tests, fresh, $cores" "$minutes min" "<= 10 min" \
        "$(awk -v m="$minutes" 'BEGIN { print (m <= 10) ? "met" : "missed" }')" "$steps"
else
    row "Windows build and tests, fresh, $cores" "failed ($minutes min)" "<= 10 min" "missed" \
        "scripts/windows.sh ended with status $status: $(tail -n 3 "$work/windows.log" | tr '\n' ' ')"
    exit 0
fi
fi

# --- 2. the game under Wine ----------------------------------------------------------------------
cmake -S "$root" -B "$out" -DSKYRAKE_BENCH=ON >/dev/null
cmake --build "$out" --parallel "$(nproc)" --target skyrake-counted >/dev/null

display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { row "Wine window" "(not measured)" "-" "missed" "no free X display"; exit 0; }
# The screen of bench/window.sh: the game's first window is 960 x 600 on it.
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=":$display"

# The game's window settings start afresh; the counter file is read from here.
rm -rf "$prefix/drive_c/users/$(id -un)/AppData/Roaming/SkyRake"
counter="$work/presents"
"$wine_run" "$prefix" --start
(cd "$out/data" && SKYRAKE_PRESENT_COUNTER="$counter" exec "$wine_run" "$prefix" \
    "$out/skyrake-counted.exe") >"$work/game.log" 2>&1 &
gpid=$!
timeout 20 xdotool search --sync --name '^Skyrake!$' >/dev/null 2>&1 ||
    { row "Wine window" "(not measured)" "-" "missed" "no window: $(tail -1 "$work/game.log")"; exit 0; }
# The opening picture and the intro flight come first.
sleep 6
# The game's own process: the one Wine runs skyrake-counted.exe in.
game=$(pgrep -f 'skyrake-counted.exe' | while read -r p; do
           [ "$(readlink "/proc/$p/exe" 2>/dev/null)" != /usr/bin/bash ] && echo "$p"; done | tail -n1)
server=$(pgrep -f 'wineserver' | head -n1)
hz=$(getconf CLK_TCK)
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
presents() { od -An -t u8 -N16 "$counter" 2>/dev/null | awk '{print $1, $2}'; }
size=$(xdotool search --name '^Skyrake!$' getwindowgeometry 2>/dev/null | awk '/Geometry:/ {print $2; exit}')
read -r p0 n0 <<<"$(presents)"
g0=$(cpu_ticks "$game"); s0=$(cpu_ticks "$server"); x0=$(cpu_ticks "$xpid"); t0=$(date +%s%N)
sleep "$seconds"
read -r p1 n1 <<<"$(presents)"
g1=$(cpu_ticks "$game"); s1=$(cpu_ticks "$server"); x1=$(cpu_ticks "$xpid"); t1=$(date +%s%N)
share() { awk -v a="$1" -v b="$2" -v h="$hz" -v s="$t0" -v e="$t1" \
              'BEGIN { printf "%.1f", 100 * (b - a) / h / ((e - s) / 1e9) }'; }
rate=$(awk -v a="$p0" -v b="$p1" -v s="$n0" -v e="$n1" \
       'BEGIN { if (e > s) printf "%.2f", (b - a) / ((e - s) / 1e9); else print 0 }')
cpu=$(share "$g0" "$g1")
row "Wine window, default size: presents a second" "$rate /s" "60.0 +- 0.5 /s" \
    "$(awk -v r="$rate" 'BEGIN { print (r >= 59.5 && r <= 60.5) ? "met" : "missed" }')" \
    "window $size (frame included); $((p1 - p0)) presents counted over $seconds s"
row "Wine window, default size: game CPU, share of one core" "$cpu %" "<= 5 %" \
    "$(awk -v c="$cpu" 'BEGIN { print (c <= 5) ? "met" : "missed" }')" \
    "the game's process; Wine's server beside it $(share "$s0" "$s1") %, the X server $(share "$x0" "$x1") %"
