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
#     fire (the recording it writes says so), and F11 makes the window fullscreen;
#   - the close button of the window's title bar ends the game with status 0;
#   - SKYRAKE_PRESENT=renderer (SDL's OpenGL renderer, the fallback) shows the picture too;
#   - SKYRAKE_PRESENT=surface (no window surface on Wayland): the game ends with status 1 and
#     says why, instead of running unseen;
#   - a game played under a storm of keys (tests/common/key_storm.sh) on a loaded machine, with
#     --record and --trace: its trace is its recording's replay, byte for byte;
#   - weston killed while the game plays: the game ends with status 1 and says the display went
#     away, its recording finished whole.
# Screenshots and logs are kept in SHOTS. Every step waits for what it needs to see (tests/common/
# xvfb.sh); the first failing one ends the test with its name and its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") runner=$(realpath "$2") data=$(realpath "$3") look=$(realpath "$4")
shot_dir=$(realpath -m "$5")
check_name="wayland test"
kit_start
log_globs=("$shot_dir/*.err" "$shot_dir/*.log")

need_tools test Xvfb weston weston-debug xdotool import convert compare
ls /usr/lib/*/libdecor/plugins-1/*.so >/dev/null 2>&1 ||
    fail "libdecor has no plugin: the window would have no title bar (scripts/deps.sh test installs libdecor-0-plugin-1-cairo)"
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

private_home
unset WAYLAND_DISPLAY
# In a sanitizer build the leak checker stays on; only what the system's libraries keep is passed
# over. Mesa's EGL, which SDL loads for every Wayland window, keeps blocks that are reachable only
# while it is loaded, and SDL unloads it as the game ends: in such a build the game is started
# with Mesa loaded from the first (after the sanitizer's runtime, which must come first).
lsan_suppressions "$(cd "$(dirname "$0")" && pwd)/wayland_lsan.supp"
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
start_xvfb

step="weston"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff204060
panel-position=none
INI
socket="skyrake-test"
# --debug lets weston-debug read the scene graph.
weston --backend=x11-backend.so --use-pixman --width=1200 --height=900 --socket="$socket" \
    --config="$work/weston.ini" --debug >"$shot_dir/weston.log" 2>&1 &
weston_pid=$!
kit_pids+=("$weston_pid")
socket_there() { [ -S "$XDG_RUNTIME_DIR/$socket" ]; }
wait_for socket_there || fail "weston made no socket within $wait_ceiling s"
output=""
output_there() { output=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n1); [ -n "$output" ]; }
wait_for output_there || fail "weston's X window did not appear"

# Puts the pointer at X,Y of weston's output. weston's X11 back end moves its own pointer by how
# far the X pointer moved since it came into weston's window, so the X pointer leaves the window
# first (it covers 1200 x 900 of the 1280 x 1024 screen) and comes in again right there.
point_at() {
    x mousemove 1270 1014 && sleep 0.1 && x mousemove --window "$output" "$1" "$2" && sleep 0.1 ||
        fail "xdotool could not move the pointer"
}

# The scene graph's block of the game's window: its position line and what it is made of.
scene() { WAYLAND_DISPLAY="$socket" timeout "$tool_ceiling" weston-debug scene-graph 2>/dev/null; }
# find_window NAME: waits for the game's toplevel; sets win_x win_y win_w win_h and app_id.
find_window() {
    local graph=""
    toplevel_there() {
        local block
        graph=$(scene)
        block=$(awk "/top-level window 'Skyrake!'/ { on = 1 } on && /position:/ { print; exit }" \
                <<<"$graph")
        grep -q position <<<"$block" || return 1
        read -r win_x win_y x2 y2 < <(sed -n 's/.*position: (\(-\{0,1\}[0-9]*\), \(-\{0,1\}[0-9]*\)) -> (\([0-9]*\), \([0-9]*\)).*/\1 \2 \3 \4/p' <<<"$block")
        win_w=$((x2 - win_x)) win_h=$((y2 - win_y))
        app_id=$(sed -n "s/.*top-level window 'Skyrake!' of \([^,)]*\).*/\1/p" <<<"$graph" | head -n1)
    }
    wait_for toplevel_there
    local found=$?
    echo "$graph" >"$shot_dir/scene-$1.txt"
    [ "$found" = 0 ] || fail "no window 'Skyrake!' in weston's scene graph within $wait_ceiling s"
}
# find_window_as NAME X Y W H: waits for the game's window to lie there.
find_window_as() {
    lies_there() { find_window "$1"; [ "$win_x $win_y $win_w $win_h" = "$2 $3 $4 $5" ]; }
    wait_for lies_there "$@"
}

# Screenshot NAME of the game's window: cut out of weston's output, which is kept beside it.
shoot() {
    local whole="$shot_dir/$1-output.png"
    timeout "$tool_ceiling" import -window "$output" "$whole" 2>>"$shot_dir/import.log" ||
        fail "no screenshot of weston's output"
    convert "$whole" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage "$2" ||
        fail "cannot cut the window out of weston's output"
}

# The desktop shell is up once its background is in the scene (a loaded machine takes a while).
shell_up() { scene | grep -q 'background for output'; }
wait_for shell_up || fail "weston's desktop shell put up no background within $wait_ceiling s"

# The game on Wayland alone (no DISPLAY), as on a Wayland desktop.
game_run=(env -u DISPLAY WAYLAND_DISPLAY="$socket" ${preload:+LD_PRELOAD="$preload"} "$game")

step="opening reference"
make_references

# --- the game's window ---------------------------------------------------------------------------
step="the window"
start() {
    rm -f "$work/game.rec"
    start_game game "$data" --record "$work/game.rec"
    find_window first
}
see_the_start start
# weston's output is 1200 x 900: two thirds of it hold twice 320 x 200.
[ "$win_w" = 640 ] && [ "$win_h" = 400 ] || fail "the first window is $win_w x $win_h, not 640 x 400"
[ "$app_id" = org.skyrake.SkyRake ] || fail "the window's app id is '$app_id'"

step="the game's own buffers"
# The buffers the game made for the picture (weston's scene graph names a window's buffer only
# while it holds a reference to one, which is not always).
grep -q 'memfd:skyrake-picture' "/proc/$game_pid/maps" ||
    fail "the game made no shared-memory buffers of its own for the picture"
# Play begins after the intro flight.
wait_for_play "$work/game.rec"

# --- keys ----------------------------------------------------------------------------------------
step="keys"
x windowfocus --sync "$output" || fail "cannot give weston's window the keyboard"
point_at $((win_x + win_w / 2)) $((win_y + win_h / 2))
# A click makes the game's window weston's active one, with the keyboard (the left button is no
# key to the game).
x click 1 || fail "xdotool could not click"
# press KEY LINE: holds KEY until the game's recording has a line LINE (a tick and the keys down).
press() {
    x keydown "$1" || fail "xdotool could not press $1"
    recorded() { grep -Eq "^[0-9]+ $1\$" "$work/game.rec"; }
    wait_for recorded "$2" || { x keyup "$1"; fail "$1 never reached the game as $2: $(cat "$work/game.rec")"; }
    x keyup "$1" || fail "xdotool could not let $1 go"
}
press w up
press space ctrl
look after-keys
[ "$ship" -ge 20 ] || fail "the ship is not to be seen after the keys ($ship pixels)"

step="F11: fullscreen"
x key F11 || fail "xdotool could not press F11"
find_window_as fullscreen 0 0 1200 900 ||
    fail "after F11 the window is $win_w x $win_h at $win_x,$win_y, not the whole output"
look fullscreen
[ "$ship" -ge 20 ] && [ "$margins" = 0 ] ||
    fail "the fullscreen picture: ship $ship pixels, $margins plain edges"
x key F11 || fail "xdotool could not press F11"
back() { find_window back; [ "$win_w" = 640 ] && [ "$win_h" = 400 ]; }
wait_for back || fail "F11 again left the window at $win_w x $win_h"

# --- the menu ------------------------------------------------------------------------------------
step="the menu: Esc"
x key Escape || fail "xdotool could not press Esc"
# The menu's panel is drawn in its own colour over the darkened picture.
panel_pixels() { convert "$shot_dir/$1.png" -depth 8 txt:- | grep -ci '#141C30'; }
menu_shown() { shoot menu "$shot_dir/menu.png"; [ "$(panel_pixels menu)" -ge 5000 ]; }
wait_for menu_shown || fail "Esc showed no menu over the picture"
step="the menu: the game held"
sleep 2
shoot menu-later "$shot_dir/menu-later.png"
differ=$(compare -metric AE "$shot_dir/menu.png" "$shot_dir/menu-later.png" null: 2>&1)
[ "$differ" = 0 ] || fail "$differ pixels changed in 2 s under the menu"
x key Escape || fail "xdotool could not press Esc"
menu_gone() { shoot resumed "$shot_dir/resumed.png"; [ "$(panel_pixels resumed)" -lt 100 ]; }
wait_for menu_gone || fail "Esc did not close the menu"

# --- the close button ----------------------------------------------------------------------------
step="close button"
# libdecor's title bar, 24 pixels above the window; its close button the last 24 at the right.
# Back out of fullscreen, the title bar is drawn again first, which a slow machine may take a
# while to do: until the game ends, the click is made again.
clicked_closed() {
    point_at $((win_x + win_w - 12)) $((win_y - 12))
    timeout "$tool_ceiling" import -window "$output" "$shot_dir/before-close.png" 2>>"$shot_dir/import.log"
    x click 1 || fail "xdotool could not click"
    local i
    for i in $(seq 20); do
        kill -0 "$game_pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
wait_for clicked_closed || fail "the game still runs after $wait_ceiling s of clicks on its close button"
wait_end "a click on its close button"
[ "$status" = 0 ] || fail "the game ended with status $status after its close button"

step="the keys reached the game"
cp "$work/game.rec" "$shot_dir/game.rec"
grep -q '^# end ' "$work/game.rec" || fail "the recording has no end: the game did not end as it should"

# --- the other ways of showing the picture -------------------------------------------------------
step="SKYRAKE_PRESENT=renderer"
export SKYRAKE_PRESENT=renderer
start_game renderer "$data"
find_window renderer
picture_shown() { look renderer; [ "$opening" -ge 900 ] || [ "$ship" -ge 20 ]; }
wait_for picture_shown ||
    fail "through SDL's renderer the window shows neither the opening picture nor the ship"
kill -TERM "$game_pid"
wait_end "SIGTERM"

step="SKYRAKE_PRESENT=surface: nothing to show the picture with"
export SKYRAKE_PRESENT=surface
start_game surface "$data"
wait_end "its start"
[ "$status" = 1 ] || fail "without a way to show the picture the game ended with status $status, not 1"
grep -q "skyrake: no way to show a picture in the window on SDL's wayland driver (surface: SDL gives" \
    "$shot_dir/surface.err" || fail "the game did not say why: $(cat "$shot_dir/surface.err")"
grep -q "The game's window cannot be opened." "$shot_dir/surface.err" ||
    fail "the game did not end through its fatal error: $(cat "$shot_dir/surface.err")"
unset SKYRAKE_PRESENT

# --- a storm of keys on a loaded machine: the game played is its recording's replay ------------
. "$(dirname "${BASH_SOURCE[0]}")/../../common/key_storm.sh"
step="the storm: the start"
start_game storm "$data" --window 960x600 --record "$work/storm.rec" --trace "$work/storm.jsonl"
find_window storm
# The game's window weston's active one, with the keyboard: a click on it (the left button is
# no key to the game).
activate() {
    point_at $((win_x + win_w / 2)) $((win_y + win_h / 2))
    x click 1 || fail "xdotool could not click"
}
x windowfocus --sync "$output" || fail "cannot give weston's window the keyboard"
activate
storm_refocus=activate
storm_load_start
step="the storm in the opening and the intro"
storm 2 "$output"
step="the storm in play"
wait_for_play "$work/storm.rec"
storm_until "$work/storm.rec" 60 "$output"
storm_load_stop
cp "$work/storm.rec" "$shot_dir/"
step="the storm: Quit"
x key Escape || fail "xdotool could not press Esc"
wait_for menu_shown || fail "Esc showed no menu over the picture"
x key Up Return || fail "xdotool could not choose Quit"
wait_end "Quit"
[ "$status" = 0 ] || fail "Quit ended the game with status $status"
cp "$work/storm.rec" "$work/storm.jsonl" "$shot_dir/"
step="the storm: the live game against its replay"
storm_replayed wayland "$work/storm.jsonl" "$work/storm.rec"

# --- the compositor killed under the game (last: weston is gone after it) --------------------------
step="the compositor killed"
start_game lost "$data" --record "$work/lost.rec"
find_window lost
wait_for_play "$work/lost.rec"
kill -KILL "$weston_pid" && wait "$weston_pid" 2>/dev/null
weston_pid=""
wait_end "its compositor went"
cp "$work/lost.rec" "$shot_dir/lost.rec"
[ "$status" = 1 ] || fail "status $status when the compositor went, not 1"
grep -qx "skyrake: the display went away" "$shot_dir/lost.err" ||
    fail "the game did not say the display went away: $(cat "$shot_dir/lost.err")"
tail -n1 "$work/lost.rec" | grep -Eq '^# end [0-9]+$' ||
    fail "the recording was not finished whole: $(tail -n2 "$work/lost.rec")"

echo "wayland test passed; screenshots in $shot_dir"
exit 0
