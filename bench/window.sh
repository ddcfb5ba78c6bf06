#!/usr/bin/env bash
# window.sh -- the real window's cost: the SDL build on X11 (Xvfb) and on Wayland (weston on Xvfb)
#   window.sh BUILD_DIR TABLE_FILE
# Runs BUILD_DIR/skyrake from BUILD_DIR/data with the present counter preloaded
# (libskyrake_present_counter.so) and, after the intro, measures for 10 s: presents a second,
# the game's CPU time from /proc/PID/stat as a share of one core, the display server's share
# beside it (Xvfb; on Wayland weston and the Xvfb it draws into), and the game's resident memory.
# The screen is 1920 x 1080 on both, so the first window (no size asked for) is 960 x 600.
#   X11:     the first window, then resized to 1600 x 1000 (xdotool); 1920 x 1080 stretched
#            and in the sharp scaling; the original's 392 x 223 (--window 392x223).
#   Wayland: the first window, drawn from the game's own buffers; --window 1600x1000; and the
#            first window again through SDL's renderer (SKYRAKE_PRESENT=renderer: OpenGL, which
#            without a GPU is Mesa's software rasteriser), the way the game would otherwise take.
# Two figures of how soon the window answers, which the window checks in tests/ only wait for:
#   X11:     from WM_DELETE_WINDOW (skyrake-bench-close, a close button's message) to the game's
#            end, at most 1000 ms;
#   Wayland: from F11 to the window filling weston's output, at most 1000 ms.
# Appends one table row per figure to TABLE_FILE.
set -euo pipefail
build=$(cd "$1" && pwd)
table=$2
seconds=${SKYRAKE_WINDOW_SECONDS:-10}
work=$(mktemp -d)
# The game remembers its window between runs; keep this run's settings out of the user's own,
# and start each run as a first one.
export XDG_CONFIG_HOME="$work/config"
xpid="" wpid="" gpid=""

stop() {
    local pid=$1
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    return 0
}
cleanup() {
    stop "$gpid"; stop "$wpid"; stop "$xpid"
    rm -rf "$work"
}
trap cleanup EXIT

row() { printf '%s\t%s\t%s\t%s\t%s\n' "$@" >>"$table"; }
missing() {
    row "real window ($1)" "(not measured)" "-" "missed" "$2"
    exit 0
}

for tool in Xvfb xdotool weston weston-debug; do
    command -v "$tool" >/dev/null || missing "$tool" "$tool is not installed"
done
[ -x "$build/skyrake" ] || missing "SDL build" "no $build/skyrake (configure with SKYRAKE_SDL=ON)"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || missing "Xvfb" "Xvfb did not start: $(tail -1 "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

hz=$(getconf CLK_TCK)
counter="$work/presents"
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
presents() { od -An -t u8 -N16 "$counter" 2>/dev/null | awk '{print $1, $2}'; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
share() {
    awk -v a="$1" -v b="$2" -v h="$hz" -v s="$3" -v e="$4" \
        'BEGIN { printf "%.1f", 100 * (b - a) / h / ((e - s) / 1e9) }'
}

# Starts the game with these environment words and options; waits out the opening picture
# (1.6 s) and the intro flight (211 paced frames, 3.5 s).
start_game() {
    rm -rf "$counter" "$XDG_CONFIG_HOME"
    (cd "$build/data" && exec env "$@") >"$work/game.log" 2>&1 &
    gpid=$!
    for _ in $(seq 50); do [ -s "$counter" ] && break; sleep 0.1; done
    [ -s "$counter" ] || missing "window" "the game showed nothing: $(tail -1 "$work/game.log")"
    sleep 6
    kill -0 "$gpid" 2>/dev/null || missing "window" "the game ended: $(tail -1 "$work/game.log")"
}
game_env=(LD_PRELOAD="$build/libskyrake_present_counter.so" SKYRAKE_PRESENT_COUNTER="$counter")

# measure LABEL GOAL_CPU SIZE SERVER_NOTE SERVER_PID...: one 10 s look at the running game.
measure() {
    local label=$1 goal_cpu=$2 size=$3 servers=$4
    shift 4
    local p0 n0 p1 n1 g0 g1 t0 t1 pid
    local -a s0=() s1=()
    read -r p0 n0 <<<"$(presents)"
    g0=$(cpu_ticks "$gpid")
    for pid in "$@"; do s0+=("$(cpu_ticks "$pid")"); done
    t0=$(date +%s%N)
    sleep "$seconds"
    read -r p1 n1 <<<"$(presents)"
    g1=$(cpu_ticks "$gpid")
    for pid in "$@"; do s1+=("$(cpu_ticks "$pid")"); done
    t1=$(date +%s%N)
    local rate game rss ok_rate ok_cpu beside="" i=0
    rate=$(awk -v a="$p0" -v b="$p1" -v s="$n0" -v e="$n1" \
           'BEGIN { if (e > s) printf "%.2f", (b - a) / ((e - s) / 1e9); else print 0 }')
    game=$(share "$g0" "$g1" "$t0" "$t1")
    for name in $servers; do
        beside+="${beside:+, }$name $(share "${s0[$i]}" "${s1[$i]}" "$t0" "$t1") %"
        i=$((i + 1))
    done
    rss=$(rss_kb "$gpid")
    ok_rate=$(awk -v r="$rate" 'BEGIN { print (r >= 59.5 && r <= 60.5) ? "met" : "missed" }')
    ok_cpu="-"
    [ "$goal_cpu" = "-" ] ||
        ok_cpu=$(awk -v c="$game" -v g="$goal_cpu" 'BEGIN { print (c <= g) ? "met" : "missed" }')
    row "$label: presents a second" "$rate /s" "60.0 +- 0.5 /s" "$ok_rate" \
        "window $size; $((p1 - p0)) presents counted over ${seconds} s"
    row "$label: game CPU, share of one core" "$game %" \
        "$([ "$goal_cpu" = "-" ] && echo "(a candidate)" || echo "<= $goal_cpu %")" "$ok_cpu" \
        "beside it: $beside of one core; game resident memory $rss KB"
}
x11_size() {
    xdotool search --name '^Skyrake!$' getwindowgeometry 2>/dev/null | awk '/Geometry:/ {print $2; exit}'
}
wayland_size() {
    WAYLAND_DISPLAY=bench timeout 5 weston-debug scene-graph 2>/dev/null |
        awk "/top-level window 'Skyrake!'/ { on = 1 } on && /position:/ { print; exit }" |
        sed -n 's/.*(\([0-9-]*\), \([0-9-]*\)) -> (\([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p' |
        awk '{ print $3 - $1 "x" $4 - $2 }'
}

# --- X11 ---------------------------------------------------------------------------------------
start_game SDL_VIDEODRIVER=x11 "${game_env[@]}" "$build/skyrake"
measure "X11 window, first size" 10 "$(x11_size)" Xvfb "$xpid"
xdotool search --name '^Skyrake!$' windowsize 1600 1000 >/dev/null 2>&1 || true
sleep 2
measure "X11 window, 1600 x 1000" 12 "$(x11_size)" Xvfb "$xpid"
stop "$gpid"; gpid=""

# The whole screen, stretched (the original's way) and in the sharp scaling: a whole multiple
# (4 times) filtered to the 4:3 rectangle, 1440 x 1080.
start_game SDL_VIDEODRIVER=x11 "${game_env[@]}" "$build/skyrake" --window 1920x1080 --scale stretch
measure "X11 window, 1920 x 1080, stretch" - "$(x11_size)" Xvfb "$xpid"
stop "$gpid"; gpid=""
start_game SDL_VIDEODRIVER=x11 "${game_env[@]}" "$build/skyrake" --window 1920x1080 --scale sharp
measure "X11 window, 1920 x 1080, sharp" 5 "$(x11_size)" Xvfb "$xpid"
stop "$gpid"; gpid=""

start_game SDL_VIDEODRIVER=x11 "${game_env[@]}" "$build/skyrake" --window 392x223
measure "X11 window, 392 x 223 (the original's)" 5 "$(x11_size)" Xvfb "$xpid"
stop "$gpid"; gpid=""

# latency LABEL GOAL_MS NOTE T0_NS: a row of the time from T0_NS to now.
latency() {
    local took=$(( ($(date +%s%N) - $4) / 1000000 ))
    row "$1" "$took ms" "<= $2 ms" "$([ "$took" -le "$2" ] && echo met || echo missed)" "$3"
}
start_game SDL_VIDEODRIVER=x11 "${game_env[@]}" "$build/skyrake"
t0=$(date +%s%N)
"$build/skyrake-bench-close" "$(xdotool search --name '^Skyrake!$' | head -n1)"
while kill -0 "$gpid" 2>/dev/null && [ $(( ($(date +%s%N) - t0) / 1000000 )) -lt 30000 ]; do
    sleep 0.005
done
latency "X11 window: close button to the game's end" 1000 "WM_DELETE_WINDOW during play" "$t0"
wait "$gpid" 2>/dev/null; gpid=""

# --- Wayland: weston's X11 back end, pixman, in a window of the whole screen -------------------
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
printf '[core]\nidle-time=0\n[shell]\npanel-position=none\n' >"$work/weston.ini"
# --debug lets weston-debug read the scene graph: the window's size.
weston --backend=x11-backend.so --use-pixman --width=1920 --height=1080 --socket=bench \
    --config="$work/weston.ini" --debug >"$work/weston.log" 2>&1 &
wpid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/bench" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/bench" ] || missing "weston" "weston did not start: $(tail -1 "$work/weston.log")"
sleep 1
wayland_env=(-u DISPLAY WAYLAND_DISPLAY=bench "${game_env[@]}")

start_game "${wayland_env[@]}" "$build/skyrake"
measure "Wayland window, first size, own buffers" 10 "$(wayland_size)" \
    "weston Xvfb" "$wpid" "$xpid"
# F11 on weston's X window with the pointer over the game's, as the window check does it (weston's
# X11 back end moves its pointer by how far the X pointer moved since it came into its window).
output=$(xdotool search --class '^Weston Compositor$' | head -n1)
xdotool windowfocus --sync "$output" mousemove 1919 1079 sleep 0.1 \
    mousemove --window "$output" 960 540 sleep 0.1 >/dev/null 2>&1 || true
t0=$(date +%s%N)
xdotool key F11
while [ "$(wayland_size)" != 1920x1080 ] && [ $(( ($(date +%s%N) - t0) / 1000000 )) -lt 30000 ]; do
    sleep 0.005
done
latency "Wayland window: F11 to fullscreen" 1000 "from the first window to weston's whole output" "$t0"
stop "$gpid"; gpid=""

start_game "${wayland_env[@]}" "$build/skyrake" --window 1600x1000
measure "Wayland window, 1600 x 1000, own buffers" 12 "$(wayland_size)" "weston Xvfb" "$wpid" "$xpid"
stop "$gpid"; gpid=""

start_game "${wayland_env[@]}" SKYRAKE_PRESENT=renderer "$build/skyrake"
measure "Wayland window, first size, SDL's renderer" - "$(wayland_size)" \
    "weston Xvfb" "$wpid" "$xpid"
stop "$gpid"; gpid=""
