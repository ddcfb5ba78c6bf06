#!/usr/bin/env bash
# menu_test.sh -- the menu over the game in a real window under Xvfb
#
#   menu_test.sh GAME DATA SHOTS
#
# Two runs of the game in a 640 x 400 window, each with a home of its own:
#   1. a first start (no window.conf): the card with the controls is over the opening picture
#      and goes at a key; Esc, Quit ends the game with status 0.
#   2. a player's window.conf (a comment and a scaling of their own) and --record: Esc shows
#      the menu and the picture stands still under it (two screenshots 2 s apart are equal);
#      Left pressed in the menu and held after it closes is not the game's (the game runs on,
#      and the recording never sees Left);
#      Controls, Fire, J adds J to fire's keys, which window.conf holds at once beside the
#      player's lines; out of the menu, J fires (the recording sees fire, and none of the keys
#      pressed in the menu); Esc, Quit ends the game with status 0 and a whole recording.
# The menu and the card are told by their panel's colour, #141C30, which the game's palette
# lacks. Screenshots are kept in SHOTS. Every wait is for a state, with a ceiling only a hang
# reaches.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") data=$(realpath "$2") shot_dir=$(realpath -m "$3")

step="start"
xvfb_pid="" game_pid="" win=""
work=$(mktemp -d)

fail() {
    echo "menu test FAILED at step '$step': $*" >&2
    for log in "$shot_dir"/game-*.err; do
        [ -s "$log" ] && { echo "--- $log:" >&2; cat "$log" >&2; }
    done
    exit 1
}
alive() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended early"
}
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool import convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test installs it)"
done
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

x() { timeout 10 xdotool "$@"; }

# A screenshot of the window into SHOTS/NAME.png.
shot() {
    timeout 20 import -window "$win" "$shot_dir/$1.png" 2>>"$work/import.log" ||
        fail "import failed: $(tail -n 3 "$work/import.log")"
}
# How many pixels of the screenshot are the panel's colour.
panel_pixels() {
    convert "$shot_dir/$1.png" -depth 8 txt:- | grep -ci '#141C30'
}
# Waits (up to 30 s) until screenshots show the panel (shown) or not (gone).
wait_panel() {
    local want=$1 name=$2 n=0
    for i in $(seq 150); do
        shot "$name"
        n=$(panel_pixels "$name")
        if [ "$want" = shown ] && [ "$n" -ge 20000 ]; then return 0; fi
        if [ "$want" = gone ] && [ "$n" -lt 100 ]; then return 0; fi
        alive
        sleep 0.2
    done
    fail "the panel is never $want ($n pixels of its colour in $name.png)"
}
tap() {
    x key --window "$win" "$@" || fail "xdotool key $* failed"
}
# Waits (up to 30 s) for the game to end; sets status.
wait_end() {
    for i in $(seq 300); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 30 s"
    wait "$game_pid"
    status=$?
    game_pid=""
}
start_game() {
    local name=$1
    shift
    (cd "$data" && exec "$game" --window 640x400 "$@") >"$shot_dir/game-$name.out" \
        2>"$shot_dir/game-$name.err" &
    game_pid=$!
    wait_for_window
}

start_xvfb

# --- run 1: the first start ----------------------------------------------------------------------
step="first start"
export HOME="$work/first"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR XDG_DATA_HOME
mkdir -p "$HOME"
start_game first
wait_panel shown first-start
tap x
wait_panel gone card-gone
step="quit from the menu"
tap Escape
wait_panel shown first-menu
tap Up Return
wait_end
[ "$status" = 0 ] || fail "Quit ended the game with status $status"
[ -f "$HOME/.config/skyrake/window.conf" ] || fail "no window.conf after the first start"

# --- run 2: the pause, the keys, Quit ------------------------------------------------------------
step="the player's window.conf"
export HOME="$work/player"
conf="$HOME/.config/skyrake/window.conf"
mkdir -p "$(dirname "$conf")"
printf '# my own note: keep this\nscale=aspect\n\n[keys]\n# a note in the keys\nup=Up, W\n' >"$conf"
rec="$work/game.rec"
start_game player --record "$rec"
step="the game's loop"
for i in $(seq 300); do
    [ -f "$rec" ] && break
    alive
    sleep 0.1
done
[ -f "$rec" ] || fail "the recording never started (the game's loop never began)"

step="Esc shows the menu"
tap Escape
wait_panel shown menu
step="the picture stands still"
sleep 2
shot menu-later
differ=$(compare -metric AE "$shot_dir/menu.png" "$shot_dir/menu-later.png" null: 2>&1)
[ "$differ" = 0 ] || fail "$differ pixels changed in 2 s under the menu"

step="a key held in the menu is not the game's"
x keydown --window "$win" Left || fail "xdotool keydown Left failed"
tap Escape
wait_panel gone playing
moved=0
for i in $(seq 100); do
    shot playing-later
    differ=$(compare -metric AE "$shot_dir/playing.png" "$shot_dir/playing-later.png" null: 2>&1)
    [ "$differ" != 0 ] && { moved=1; break; }
    alive
    sleep 0.2
done
x keyup --window "$win" Left
[ "$moved" = 1 ] || fail "the game never went on after the menu closed"
grep -q ' left' "$rec" && fail "Left, pressed in the menu, reached the game: $(cat "$rec")"
tap Escape
wait_panel shown menu-again

step="rebinding fire to J"
tap Down Return
for i in 1 2 3 4; do tap Down; done
tap Return
shot awaiting-key
tap j
for i in $(seq 100); do
    grep -qx 'fire=Left Ctrl, Right Ctrl, Space, J' "$conf" 2>/dev/null && break
    sleep 0.1
done
grep -qx 'fire=Left Ctrl, Right Ctrl, Space, J' "$conf" ||
    fail "window.conf has no new fire line: $(cat "$conf")"
for line in '# my own note: keep this' 'scale=aspect' '# a note in the keys' 'up=Up, W'; do
    grep -qxF "$line" "$conf" || fail "window.conf lost the player's line '$line': $(cat "$conf")"
done
shot controls
tap Escape Escape
wait_panel gone resumed

step="J fires"
x keydown --window "$win" j || fail "xdotool keydown j failed"
for i in $(seq 200); do
    grep -q '^[0-9]* ctrl$' "$rec" && break
    alive
    sleep 0.1
done
x keyup --window "$win" j
grep -q '^[0-9]* ctrl$' "$rec" || fail "J never fired: $(cat "$rec")"

step="Quit"
tap Escape
wait_panel shown quitting
tap Up Return
wait_end
[ "$status" = 0 ] || fail "Quit ended the game with status $status"
grep -q '^# end [0-9]*$' "$rec" || fail "the recording has no end line: $(cat "$rec")"
grep -qE '^[0-9]+ .*(any|up|down|left|right)' "$rec" &&
    fail "a key of the menu reached the game: $(cat "$rec")"
echo "menu test passed"
