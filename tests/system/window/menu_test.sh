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

check_name="menu test"
kit_start
log_globs=("$shot_dir/game-*.err")
need_tools test Xvfb xdotool import convert compare
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"
lsan_suppressions "$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

# A screenshot of the window into SHOTS/NAME.png.
shot() { shoot "$1" "$shot_dir/$1.png"; }
# How many pixels of the screenshot are the panel's colour.
panel_pixels() {
    convert "$shot_dir/$1.png" -depth 8 txt:- | grep -ci '#141C30'
}
# Waits until screenshots show the panel (shown) or not (gone).
wait_panel() {
    local want=$1 name=$2 n=0
    panel_is() {
        shot "$name"
        n=$(panel_pixels "$name")
        alive
        if [ "$want" = shown ]; then [ "$n" -ge 20000 ]; else [ "$n" -lt 100 ]; fi
    }
    wait_for panel_is || fail "the panel is never $want ($n pixels of its colour in $name.png)"
}
tap() {
    x key --window "$win" "$@" || fail "xdotool key $* failed"
}
# start_menu_game NAME WORDS...: the game from the data's folder in a 640 x 400 window.
start_menu_game() {
    local name=$1
    shift
    start_game "game-$name" "$data" --window 640x400 "$@"
    wait_for_window
}

start_xvfb

# --- run 1: the first start ----------------------------------------------------------------------
step="first start"
export HOME="$work/first"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR XDG_DATA_HOME
mkdir -p "$HOME"
start_menu_game first
wait_panel shown first-start
tap x
wait_panel gone card-gone
step="quit from the menu"
tap Escape
wait_panel shown first-menu
tap Up Return
wait_end "Quit"
[ "$status" = 0 ] || fail "Quit ended the game with status $status"
[ -f "$HOME/.config/skyrake/window.conf" ] || fail "no window.conf after the first start"

# --- run 2: the pause, the keys, Quit ------------------------------------------------------------
step="the player's window.conf"
export HOME="$work/player"
conf="$HOME/.config/skyrake/window.conf"
mkdir -p "$(dirname "$conf")"
printf '# my own note: keep this\nscale=aspect\n\n[keys]\n# a note in the keys\nup=Up, W\n' >"$conf"
rec="$work/game.rec"
start_menu_game player --record "$rec"
step="the game's loop"
wait_for_play "$rec"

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
moved_on() {
    shot playing-later
    differ=$(compare -metric AE "$shot_dir/playing.png" "$shot_dir/playing-later.png" null: 2>&1)
    alive
    [ "$differ" != 0 ]
}
wait_for moved_on || fail "the game never went on after the menu closed"
x keyup --window "$win" Left
grep -q ' left' "$rec" && fail "Left, pressed in the menu, reached the game: $(cat "$rec")"
tap Escape
wait_panel shown menu-again

step="rebinding fire to J"
tap Down Return
for i in 1 2 3 4; do tap Down; done
tap Return
shot awaiting-key
tap j
fire_saved() { grep -qx 'fire=Left Ctrl, Right Ctrl, Space, J' "$conf" 2>/dev/null; }
wait_for fire_saved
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
fired() { alive; grep -q '^[0-9]* ctrl$' "$rec"; }
wait_for fired
x keyup --window "$win" j
grep -q '^[0-9]* ctrl$' "$rec" || fail "J never fired: $(cat "$rec")"

step="Quit"
tap Escape
wait_panel shown quitting
tap Up Return
wait_end "Quit"
[ "$status" = 0 ] || fail "Quit ended the game with status $status"
grep -q '^# end [0-9]*$' "$rec" || fail "the recording has no end line: $(cat "$rec")"
grep -qE '^[0-9]+ .*(any|up|down|left|right)' "$rec" &&
    fail "a key of the menu reached the game: $(cat "$rec")"
echo "menu test passed"
