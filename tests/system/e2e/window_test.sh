#!/usr/bin/env bash
# window_test.sh -- the real game in a real X server: its pictures, real keys, resize, minimise, close
#
#   window_test.sh GAME RUNNER DATA LOOK CLOSER SHOTS
#
# Starts Xvfb on a display of its own choosing, the game from the data directory, and judges the
# window from screenshots (kept in SHOTS as the run's record): the opening picture, then the
# level, a picture that keeps changing, the ship answering the arrow keys and W A S D, either
# Ctrl and Space firing, the autopilot taking over when the keys are left alone and any other
# key (Q) taking the ship back, the view filling the window after a resize, a minimise and
# restore, and a close from the window manager's button ending the game with status 0. Keys go
# through XTEST, as a keyboard's do. Every step waits for what it needs to see (tests/common/
# xvfb.sh); the first failing one ends the test with its name and its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$1 runner=$2 data=$3 look=$4 closer=("$5") shot_dir=$6
check_name="window test"
kit_start
log_globs=("$shot_dir/game.err")

need_tools test Xvfb xdotool import
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"
private_home
lsan_suppressions "$(cd "$(dirname "$0")" && pwd)/lsan.supp"

step="X server"
start_xvfb

step="opening reference"
make_references

# --- the game and its window ---------------------------------------------------------------------
step="window"
start() {
    rm -f "$work/game.rec"
    start_game game "$data" --record "$work/game.rec"
    wait_for_window
}
see_the_start start
# Play begins after the intro flight.
wait_for_play "$work/game.rec"

step="picture keeps changing"
look changing-0
for i in 1 2 3 4 5; do
    changed() { look "changing-$i"; differ_between "changing-$((i - 1))" "changing-$i"; [ "$differ" -ge 5 ]; }
    wait_for changed || fail "the picture stands still: changing-$((i - 1)) and changing-$i alike ($differ per mille differ)"
done

# --- real keys -----------------------------------------------------------------------------------
x windowfocus --sync "$win" || fail "cannot focus the window"
steer_and_fire "Up Down w s" "Left Right a d" "Control_L Control_R space"

# --- the autopilot and any key -------------------------------------------------------------------
step="autopilot"
# No key from here on. Once our own last shots have left the view nothing fires, until the
# autopilot takes over after 75 idle ticks and flies and fights: shots come again, or the ship is
# carried forward, which an idle ship never is.
quiet() { look_ship idle-quiet; [ "$shots" -eq 0 ]; }
wait_for quiet || fail "shots still fly $wait_ceiling s after the keys were let go"
last_x=$ship_x
engaged() {
    look_ship idle
    [ "$shots" -gt 0 ] || [ "$ship_x" -ge $((last_x + 30)) ] && return 0
    last_x=$ship_x
    sleep 0.25
    return 1
}
wait_for engaged || fail "the autopilot never fired or flew the ship forward in $wait_ceiling s of idle keys"

step="any other key takes the ship back"
x keydown q || fail "xdotool keydown q failed"
taken_back() { look_ship any-key-back; [ "$shots" -eq 0 ] && [ "$ship_x" -le 70 ]; }
wait_for taken_back || { x keyup q; fail "with Q held the ship still flies or fires by itself (x $ship_x, shots $shots)"; }
for i in 1 2 3; do
    sleep 0.2
    look_ship "any-key-$i"
    [ "$shots" -eq 0 ] || { x keyup q; fail "shots fly again with Q held (any-key-$i)"; }
    [ "$ship_x" -le 70 ] || { x keyup q; fail "the ship flies by itself again with Q held (x $ship_x in any-key-$i)"; }
done
x keyup q

# --- the window ----------------------------------------------------------------------------------
for size in "640 400" "500 420" "300 180"; do
    set -- $size
    step="resize to $1 x $2"
    x windowsize --sync "$win" "$1" "$2" || fail "xdotool windowsize failed"
    filled() {
        look "size-$1x$2"
        [ "$width" = "$1" ] && [ "$height" = "$2" ] && [ "$margins" = 0 ] && [ "$ship" -gt 0 ]
    }
    wait_for filled "$1" "$2" ||
        fail "the view does not fill the window: $width x $height, $margins plain edges, ship $ship pixels"
    moves() { look "size-$1x$2-later"; differ_between "size-$1x$2" "size-$1x$2-later"; [ "$differ" -ge 5 ]; }
    wait_for moves "$1" "$2" || fail "the picture stands still after the resize"
done

step="minimise and restore"
# With no window manager, minimising is what one does for the button: unmap the window.
x windowunmap --sync "$win" || fail "xdotool windowunmap failed"
sleep 1
alive
x windowmap --sync "$win" || fail "xdotool windowmap failed"
x windowfocus --sync "$win" || true
look restored-0
restored() { look restored; differ_between restored-0 restored; [ "$differ" -ge 5 ] && [ "$margins" = 0 ]; }
wait_for restored ||
    fail "after the restore the picture stands still ($differ per mille differ) or leaves $margins plain edges"

step="close"
close_game
[ "$status" = 0 ] || fail "the game ended with status $status after WM_DELETE_WINDOW"

echo "window test passed; screenshots in $shot_dir"
exit 0
