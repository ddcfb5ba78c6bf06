#!/usr/bin/env bash
# wayland_test.sh -- the real game on Wayland: weston's X11 back end on a private Xvfb
#
#   wayland_test.sh GAME RUNNER DATA LOOK SHOTS
#
# Starts Xvfb, weston on it (its X11 back end, pixman: no GPU needed; weston's headless back
# end has no seat, and SDL 2.26 cannot run there) with a plain background and the decorations
# of libdecor's plugin, and the game with WAYLAND_DISPLAY only, as on a Wayland desktop. What
# weston shows is weston's X window, so screenshots of it are what a player sees; weston-debug's
# scene graph says where the game's window lies and what it is made of. Checks:
#   - the game's window appears at the first window's size, with its app id, drawn from
#     shared-memory buffers of the game's own (its memory map has them);
#   - it shows the opening picture, then the level (LOOK judges them, as in the X checks);
#   - keys reach the game: W and Space, pressed on weston's X window, reach the game as up and
#     fire (the recording it writes says so), and F11 makes the window fullscreen at once;
#   - the close button of the window's title bar ends the game with status 0;
#   - SKYRAKE_PRESENT=renderer (SDL's OpenGL renderer, the fallback) shows the picture too;
#   - SKYRAKE_PRESENT=surface (no window surface on Wayland): the game ends with status 1 and
#     says why, instead of running unseen;
#   - weston killed while the game plays: the game ends with status 1 and says the display went
#     away, its recording finished whole.
# Screenshots and logs are kept in SHOTS. Every step has a deadline; the first failing one ends
# the test with its name and its reason.
set -uo pipefail

game=$(realpath "$1") runner=$(realpath "$2") data=$(realpath "$3") look=$(realpath "$4")
shot_dir=$(realpath -m "$5")

step="start"
xvfb_pid="" weston_pid="" game_pid=""
work=$(mktemp -d)

fail() {
    echo "wayland test FAILED at step '$step': $*" >&2
    for log in "$shot_dir"/*.log; do
        [ -s "$log" ] && { echo "--- $log:" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}
alive() {
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "the game ended by itself, status $?"; }
}
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$weston_pid" ] && kill -TERM "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb weston weston-debug xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test installs it)"
done
ls /usr/lib/*/libdecor/plugins-1/*.so >/dev/null 2>&1 ||
    fail "libdecor has no plugin: the window would have no title bar (scripts/deps.sh test installs libdecor-0-plugin-1-cairo)"
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

# A home of the test's own: settings and pictures stay out of the user's.
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR XDG_DATA_HOME WAYLAND_DISPLAY SDL_VIDEODRIVER
mkdir -p "$HOME"
# Not a first start (which shows the controls on a card over the opening picture).
mkdir -p "$HOME/.config/skyrake" && : >"$HOME/.config/skyrake/window.conf"
# In a sanitizer build the leak checker stays on; only what the system's libraries keep is passed
# over. Mesa's EGL, which SDL loads for every Wayland window, keeps blocks that are reachable only
# while it is loaded, and SDL unloads it as the game ends: in such a build the game is started
# with Mesa loaded from the first (after the sanitizer's runtime, which must come first).
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/wayland_lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
preload=""
asan_runtime=$(ldd "$game" | awk '/libasan/ { print $3; exit }')
if [ -n "$asan_runtime" ]; then
    preload="$asan_runtime"
    for lib in /usr/lib/*/libEGL_mesa.so.0 /usr/lib/*/dri/swrast_dri.so; do
        [ -f "$lib" ] && preload+=" $lib"
    done
fi

# --- Xvfb and weston -----------------------------------------------------------------------------
step="X server"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$shot_dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb named no display within 10 s"
export DISPLAY=":$(head -n1 "$work/display")"

step="weston"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$work/weston.ini" <<'EOF'
[core]
idle-time=0
[shell]
background-color=0xff204060
panel-position=none
EOF
socket="skyrake-test"
# --debug lets weston-debug read the scene graph.
weston --backend=x11-backend.so --use-pixman --width=1200 --height=900 --socket="$socket" \
    --config="$work/weston.ini" --debug >"$shot_dir/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || fail "weston made no socket within 10 s"
output=""
for _ in $(seq 100); do
    output=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n1)
    [ -n "$output" ] && break
    sleep 0.1
done
[ -n "$output" ] || fail "weston's X window did not appear"
sleep 1                          # the desktop shell's background comes up

x() { timeout 10 xdotool "$@"; }
ms() { date +%s%3N; }
# Puts the pointer at X,Y of weston's output. weston's X11 back end moves its own pointer by how
# far the X pointer moved since it came into weston's window, so the X pointer leaves the window
# first (it covers 1200 x 900 of the 1280 x 1024 screen) and comes in again right there.
point_at() {
    x mousemove 1270 1014 && sleep 0.1 && x mousemove --window "$output" "$1" "$2" && sleep 0.1 ||
        fail "xdotool could not move the pointer"
}

# The scene graph's block of the game's window: its position line and what it is made of.
scene() { WAYLAND_DISPLAY="$socket" timeout 5 weston-debug scene-graph 2>/dev/null; }
# Waits for the game's toplevel; sets win_x win_y win_w win_h and app_id.
find_window() {
    local graph block
    for _ in $(seq 100); do
        alive
        graph=$(scene)
        block=$(awk "/top-level window 'Skyrake!'/ { on = 1 } on && /position:/ { print; exit }" \
                <<<"$graph")
        if grep -q position <<<"$block"; then
            read -r win_x win_y x2 y2 < <(sed -n 's/.*position: (\(-\{0,1\}[0-9]*\), \(-\{0,1\}[0-9]*\)) -> (\([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p' <<<"$block")
            win_w=$((x2 - win_x)) win_h=$((y2 - win_y))
            app_id=$(sed -n "s/.*top-level window 'Skyrake!' of \([^,)]*\).*/\1/p" <<<"$graph" | head -n1)
            echo "$graph" >"$shot_dir/scene-$1.txt"
            return 0
        fi
        sleep 0.05
    done
    echo "$graph" >"$shot_dir/scene-$1.txt"
    fail "no window 'Skyrake!' in weston's scene graph within 10 s"
}

# Screenshot NAME of the game's window (cut out of weston's output); sets LOOK's facts.
shot_count=0
look() {
    shot_count=$((shot_count + 1))
    local whole="$work/output.png" file="$shot_dir/$shot_count-$1.png"
    timeout 10 import -window "$output" "$whole" 2>>"$shot_dir/import.log" ||
        fail "no screenshot of weston's output"
    convert "$whole" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$file" ||
        fail "cannot cut the window out of weston's output"
    cp "$whole" "$shot_dir/$shot_count-$1-output.png"
    local facts
    facts=$(timeout 20 "$look" facts "$data" "$shot_dir/opening-reference.png" "$file") ||
        fail "cannot read screenshot $1"
    echo "$1: $facts" >>"$shot_dir/facts.txt"
    eval "$facts"
}

# Starts the game on Wayland alone (no DISPLAY), from the data directory, with these words.
start_game() {
    local name=$1
    shift
    (cd "$data" && exec env -u DISPLAY WAYLAND_DISPLAY="$socket" ${preload:+LD_PRELOAD="$preload"} \
        "$game" "$@") \
        >"$shot_dir/$name.out" 2>"$shot_dir/$name.log" &
    game_pid=$!
}
# Waits up to 5 s for the game to end; sets status.
wait_end() {
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 5 s later"
    wait "$game_pid"
    status=$?
    game_pid=""
}

# --- what the opening picture looks like, from the headless runner -------------------------------
step="opening reference"
timeout 60 "$runner" --ticks 1 --seed 1 --data "$data" --snap 1 "$shot_dir/opening-reference.png" \
    >/dev/null 2>"$work/runner.log" || fail "skyrake-run failed: $(cat "$work/runner.log")"

# --- the game's window ---------------------------------------------------------------------------
step="the window"
start_game game --record "$work/game.rec"
find_window first
# weston's output is 1200 x 900: two thirds of it hold twice 320 x 200.
[ "$win_w" = 640 ] && [ "$win_h" = 400 ] || fail "the first window is $win_w x $win_h, not 640 x 400"
[ "$app_id" = org.skyrake.SkyRake ] || fail "the window's app id is '$app_id'"

step="opening picture"
seen=0
for i in $(seq 30); do
    look "opening-$i"
    if [ "$opening" -ge 900 ]; then seen=1; break; fi
    alive
    sleep 0.1
done
[ "$seen" = 1 ] || fail "the window never showed the opening picture (best match $opening per mille)"

step="the game's own buffers"
# The buffers the game made for the picture (weston's scene graph names a window's buffer only
# while it holds a reference to one, which is not always).
grep -q 'memfd:skyrake-picture' "/proc/$game_pid/maps" ||
    fail "the game made no shared-memory buffers of its own for the picture"

step="level"
seen=0
for i in $(seq 100); do
    look "level-$i"
    if [ "$opening" -lt 500 ] && [ "$ship" -ge 20 ] && [ "$sheet" -ge 700 ]; then seen=1; break; fi
    alive
    sleep 0.1
done
[ "$seen" = 1 ] ||
    fail "the level never followed the opening picture (opening $opening, ship $ship, sheet $sheet)"
# The intro flight lasts about 3.5 s; play begins after it.
sleep 4.5
alive

# --- keys ----------------------------------------------------------------------------------------
step="keys"
x windowfocus --sync "$output" || fail "cannot give weston's window the keyboard"
point_at $((win_x + win_w / 2)) $((win_y + win_h / 2))
x keydown w && sleep 0.6 && x keyup w || fail "xdotool could not press W"
sleep 0.3
x keydown space && sleep 0.6 && x keyup space || fail "xdotool could not press Space"
sleep 0.3
look after-keys
[ "$ship" -ge 20 ] || fail "the ship is not to be seen after the keys ($ship pixels)"

step="F11: fullscreen at once"
pressed=$(ms)
x key F11 || fail "xdotool could not press F11"
full=0
for _ in $(seq 20); do
    find_window fullscreen
    if [ "$win_x" = 0 ] && [ "$win_y" = 0 ] && [ "$win_w" = 1200 ] && [ "$win_h" = 900 ]; then
        full=1
        break
    fi
    sleep 0.05
done
[ "$full" = 1 ] || fail "after F11 the window is $win_w x $win_h at $win_x,$win_y, not the whole output"
took=$(( $(ms) - pressed ))
[ "$took" -le 1500 ] || fail "fullscreen came $took ms after F11"
look fullscreen
[ "$ship" -ge 20 ] && [ "$margins" = 0 ] ||
    fail "the fullscreen picture: ship $ship pixels, $margins plain edges"
x key F11 || fail "xdotool could not press F11"
for _ in $(seq 40); do
    find_window back
    [ "$win_w" = 640 ] && [ "$win_h" = 400 ] && break
    sleep 0.05
done
[ "$win_w" = 640 ] && [ "$win_h" = 400 ] || fail "F11 again left the window at $win_w x $win_h"

# --- the close button ----------------------------------------------------------------------------
step="close button"
# libdecor's title bar, 24 pixels above the window; its close button the last 24 at the right.
# Back out of fullscreen, the title bar is drawn again first: a slow (sanitizer) build may take a
# moment.
sleep 1
point_at $((win_x + win_w - 12)) $((win_y - 12))
timeout 10 import -window "$output" "$shot_dir/before-close.png" 2>>"$shot_dir/import.log"
x click 1 || fail "xdotool could not click"
wait_end
[ "$status" = 0 ] || fail "the game ended with status $status after its close button"

step="the keys reached the game"
[ -s "$work/game.rec" ] || fail "the game wrote no recording"
cp "$work/game.rec" "$shot_dir/game.rec"
grep -Eq '^[0-9]+ up$' "$work/game.rec" || fail "W never reached the game as up: $(cat "$work/game.rec")"
grep -Eq '^[0-9]+ ctrl$' "$work/game.rec" || fail "Space never reached the game as fire: $(cat "$work/game.rec")"
grep -q '^# end ' "$work/game.rec" || fail "the recording has no end: the game did not end as it should"

# --- the other ways of showing the picture -------------------------------------------------------
step="SKYRAKE_PRESENT=renderer"
export SKYRAKE_PRESENT=renderer
start_game renderer
find_window renderer
seen=0
for i in $(seq 30); do
    look "renderer-$i"
    if [ "$opening" -ge 900 ] || [ "$ship" -ge 20 ]; then seen=1; break; fi
    alive
    sleep 0.1
done
[ "$seen" = 1 ] || fail "through SDL's renderer the window shows neither the opening picture nor the ship"
kill -TERM "$game_pid"
wait_end

step="SKYRAKE_PRESENT=surface: nothing to show the picture with"
export SKYRAKE_PRESENT=surface
start_game surface
wait_end
[ "$status" = 1 ] || fail "without a way to show the picture the game ended with status $status, not 1"
grep -q "skyrake: no way to show a picture in the window on SDL's wayland driver (surface: SDL gives" \
    "$shot_dir/surface.log" || fail "the game did not say why: $(cat "$shot_dir/surface.log")"
grep -q "The game's window cannot be opened." "$shot_dir/surface.log" ||
    fail "the game did not end through its fatal error: $(cat "$shot_dir/surface.log")"
unset SKYRAKE_PRESENT

# --- the compositor killed under the game (last: weston is gone after it) --------------------------
step="the compositor killed"
start_game lost --record "$work/lost.rec"
find_window lost
for _ in $(seq 600); do [ -s "$work/lost.rec" ] && break; alive; sleep 0.1; done
[ -s "$work/lost.rec" ] || fail "the game's loop did not start within 60 s"
kill -KILL "$weston_pid" && wait "$weston_pid" 2>/dev/null
weston_pid=""
for _ in $(seq 1200); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 120 s after its compositor went"
wait "$game_pid"
status=$?
game_pid=""
cp "$work/lost.rec" "$shot_dir/lost.rec"
[ "$status" = 1 ] || fail "status $status when the compositor went, not 1"
grep -qx "skyrake: the display went away" "$shot_dir/lost.log" ||
    fail "the game did not say the display went away: $(cat "$shot_dir/lost.log")"
tail -n1 "$work/lost.rec" | grep -Eq '^# end [0-9]+$' ||
    fail "the recording was not finished whole: $(tail -n2 "$work/lost.rec")"

echo "wayland test passed; screenshots in $shot_dir"
exit 0
