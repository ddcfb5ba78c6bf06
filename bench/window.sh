#!/usr/bin/env bash
# window.sh -- the real window's cost: the SDL build under Xvfb, 10 seconds at each of two sizes
#   window.sh BUILD_DIR TABLE_FILE
# Starts a private X server, runs BUILD_DIR/skyrake from BUILD_DIR/data with the present counter
# preloaded (libskyrake_present_counter.so), and after the intro measures for 10 s at the default
# window size and again at 1600 x 1000: presents a second, the game's CPU time from
# /proc/PID/stat as a share of one core, the X server's share beside it, and the game's
# resident memory. Appends one table row per figure to TABLE_FILE.
set -euo pipefail
build=$1
table=$2
seconds=${SKYRAKE_WINDOW_SECONDS:-10}
work=$(mktemp -d)
# The game remembers its window between runs; keep this run's settings out of the user's own.
export XDG_CONFIG_HOME="$work/config"
xpid=""
gpid=""

cleanup() {
    [ -n "$gpid" ] && kill "$gpid" 2>/dev/null && wait "$gpid" 2>/dev/null || true
    [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$table"; }
missing() {
    row "real window ($1)" "(not measured)" "-" "missed" "$2"
    exit 0
}

command -v Xvfb >/dev/null || missing "Xvfb" "Xvfb is not installed"
command -v xdotool >/dev/null || missing "xdotool" "xdotool is not installed"
[ -x "$build/skyrake" ] || missing "SDL build" "no $build/skyrake (configure with SKYRAKE_SDL=ON)"

# A display number nobody uses.
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || missing "display" "no free X display number in 90..140"

Xvfb ":$display" -screen 0 1920x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
[ -e "/tmp/.X11-unix/X$display" ] || missing "Xvfb" "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
export DISPLAY=":$display"

counter="$work/presents"
(cd "$build/data" && SDL_VIDEODRIVER=x11 LD_PRELOAD="$build/libskyrake_present_counter.so" \
    SKYRAKE_PRESENT_COUNTER="$counter" exec "$build/skyrake") >"$work/game.log" 2>&1 &
gpid=$!
timeout 15 xdotool search --sync --name '^Skyrake!$' >/dev/null 2>&1 ||
    missing "window" "the game's window did not appear: $(tail -1 "$work/game.log")"
# The opening picture (1.6 s) and the intro flight (211 paced frames, 3.5 s) come first.
sleep 6

hz=$(getconf CLK_TCK)
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
presents() { od -An -t u8 -N16 "$counter" 2>/dev/null | awk '{print $1, $2}'; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

measure() {
    local label=$1 goal_cpu=$2
    local size p0 p1 g0 g1 x0 x1 t0 t1
    size=$(xdotool search --name '^Skyrake!$' getwindowgeometry 2>/dev/null |
           awk '/Geometry:/ {print $2; exit}')
    read -r p0 n0 <<<"$(presents)"
    g0=$(cpu_ticks "$gpid"); x0=$(cpu_ticks "$xpid"); t0=$(date +%s%N)
    sleep "$seconds"
    read -r p1 n1 <<<"$(presents)"
    g1=$(cpu_ticks "$gpid"); x1=$(cpu_ticks "$xpid"); t1=$(date +%s%N)
    local rate game xsrv rss ok_rate ok_cpu
    rate=$(awk -v a="$p0" -v b="$p1" -v s="$n0" -v e="$n1" \
           'BEGIN { if (e > s) printf "%.2f", (b - a) / ((e - s) / 1e9); else print 0 }')
    game=$(awk -v a="$g0" -v b="$g1" -v h="$hz" -v s="$t0" -v e="$t1" \
           'BEGIN { printf "%.1f", 100 * (b - a) / h / ((e - s) / 1e9) }')
    xsrv=$(awk -v a="$x0" -v b="$x1" -v h="$hz" -v s="$t0" -v e="$t1" \
           'BEGIN { printf "%.1f", 100 * (b - a) / h / ((e - s) / 1e9) }')
    rss=$(rss_kb "$gpid")
    ok_rate=$(awk -v r="$rate" 'BEGIN { print (r >= 59.5 && r <= 60.5) ? "met" : "missed" }')
    ok_cpu=$(awk -v c="$game" -v g="$goal_cpu" 'BEGIN { print (c <= g) ? "met" : "missed" }')
    row "window $label: presents a second" "$rate /s" "60.0 +- 0.5 /s" "$ok_rate" \
        "window $size; $((p1 - p0)) presents counted over ${seconds} s"
    row "window $label: game CPU, share of one core" "$game %" "<= $goal_cpu %" "$ok_cpu" \
        "X server beside it: $xsrv % of one core; game resident memory $rss KB"
}

measure "default size" 5
xdotool search --name '^Skyrake!$' windowsize 1600 1000 >/dev/null 2>&1 || true
sleep 2
measure "1600 x 1000" 12
