#!/usr/bin/env bash
# window_test.sh -- the real game in a real X server: its pictures, real keys, resize, minimise, close
#
#   window_test.sh GAME RUNNER DATA LOOK CLOSER SHOTS [CLOSE_LIMIT_MS]
#
# Starts Xvfb on a display of its own choosing, the game from the data directory, and judges the
# window from screenshots (kept in SHOTS as the run's record): the opening picture, then the
# level, a picture that keeps changing, the ship answering the arrow keys and W A S D, either
# Ctrl and Space firing, the autopilot taking over when the keys are left alone and any other
# key (Q) taking the ship back, the view
# filling the window after a resize, a minimise and restore, and a close from the window
# manager's button ending the game with status 0. Keys go through XTEST, as a keyboard's do.
# Every step has a deadline; the first failing one ends the test with its name and its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$1 runner=$2 data=$3 look=$4 closer=$5 shot_dir=$6
close_limit_ms=${7:-1000}

step="start"
xvfb_pid="" game_pid="" win=""
work=$(mktemp -d)
# The game remembers its window between runs; keep this run's settings out of the user's own.
export XDG_CONFIG_HOME="$work/config"
# Not a first start (which shows the controls on a card over the opening picture).
mkdir -p "$XDG_CONFIG_HOME/skyrake" && : >"$XDG_CONFIG_HOME/skyrake/window.conf"

fail() {
    echo "window test FAILED at step '$step': $*" >&2
    if [ -s "$shot_dir/game.log" ]; then
        echo "--- the game's standard error:" >&2
        cat "$shot_dir/game.log" >&2
    fi
    exit 1
}
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test installs it)"
done
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

# --- the X server -------------------------------------------------------------------------------
step="X server"
start_xvfb

x() { timeout 10 xdotool "$@"; }
ms() { date +%s%3N; }

# Takes screenshot NAME and sets width height ship ship_x ship_y shots opening sheet margins.
look() {
    local file="$shot_dir/$1.png"
    timeout 10 import -window "$win" "$file" 2>>"$work/import.log" ||
        fail "no screenshot $1: $(tail -n2 "$work/import.log")"
    local facts
    facts=$(timeout 20 "$look" facts "$data" "$shot_dir/opening-reference.png" "$file") ||
        fail "cannot read screenshot $1"
    echo "$1: $facts" >>"$shot_dir/facts.txt"
    eval "$facts"
}
# Like look, but takes another picture while the ship is hidden (under a blast, say).
look_ship() {
    local try
    for try in 1 2 3 4 5 6; do
        look "$1"
        [ "$ship" -ge 20 ] && return 0
        sleep 0.05
    done
    fail "the ship is not to be seen in $1 ($ship pixels of its colours)"
}
differ_between() {
    local out
    out=$(timeout 20 "$look" differ "$shot_dir/$1.png" "$shot_dir/$2.png") || fail "cannot compare $1 and $2"
    eval "$out"
}
alive() {
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "the game ended by itself, status $?"; }
}

# --- what the opening picture looks like, from the headless runner -------------------------------
step="opening reference"
timeout 60 "$runner" --ticks 1 --seed 1 --data "$data" --snap 1 "$shot_dir/opening-reference.png" \
    >/dev/null 2>"$work/runner.log" || fail "skyrake-run failed: $(cat "$work/runner.log")"

# --- the game and its window ---------------------------------------------------------------------
step="window"
# In a sanitizer build the leak checker stays on; only what the system's libraries keep is
# passed over.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
(cd "$data" && exec "$game") 2>"$shot_dir/game.log" &
game_pid=$!
wait_for_window

step="opening picture"
seen=0
for i in $(seq 50); do
    look "opening-$i"
    if [ "$opening" -ge 900 ]; then seen=1; break; fi
    sleep 0.1
done
[ "$seen" = 1 ] || fail "the window never showed the opening picture (best match $opening per mille)"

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

step="picture keeps changing"
look changing-0
for i in 1 2 3 4 5; do
    sleep 0.2
    look "changing-$i"
    differ_between "changing-$((i - 1))" "changing-$i"
    [ "$differ" -ge 5 ] || fail "screenshots changing-$((i - 1)) and changing-$i are alike ($differ per mille differ)"
done

# --- real keys -----------------------------------------------------------------------------------
x windowfocus --sync "$win" || fail "cannot focus the window"
# Holds KEY for SECONDS, then takes screenshot NAME while it is still down.
hold() {
    x keydown "$1" || fail "xdotool keydown $1 failed"
    sleep "$2"
    look_ship "$3"
    x keyup "$1" || fail "xdotool keyup $1 failed"
}

step="Up and Down"
hold Up 0.8 key-up-1;     up1=$ship_y
hold Down 0.8 key-down;   down=$ship_y
hold Up 0.8 key-up-2;     up2=$ship_y
[ "$down" -ge $((up1 + 20)) ] || fail "Down did not take the ship down: y $up1 after Up, $down after Down"
[ "$up2" -le $((down - 20)) ] || fail "Up did not take the ship up: y $down after Down, $up2 after Up"

step="Left and Right"
hold Left 0.8 key-left-1;   left1=$ship_x
hold Right 0.8 key-right;   right=$ship_x
hold Left 0.8 key-left-2;   left2=$ship_x
[ "$right" -ge $((left1 + 60)) ] || fail "Right did not carry the ship forward: x $left1 after Left, $right after Right"
[ "$left2" -le $((right - 60)) ] || fail "Left did not hold the ship back: x $right after Right, $left2 after Left"

step="W A S D"
hold w 0.8 key-w-1;   w1=$ship_y
hold s 0.8 key-s;     s_y=$ship_y
hold d 0.8 key-d;     d_x=$ship_x
hold a 0.8 key-a;     a_x=$ship_x
[ "$s_y" -ge $((w1 + 20)) ] || fail "S did not take the ship down: y $w1 after W, $s_y after S"
[ "$a_x" -le $((d_x - 60)) ] || fail "A did not hold the ship back: x $d_x after D, $a_x after A"

for ctrl in Control_L Control_R space; do
    step="fire with $ctrl"
    x keydown Left || fail "xdotool keydown Left failed"
    sleep 0.6
    look "before-$ctrl"
    [ "$shots" -eq 0 ] || fail "shots fly before $ctrl is pressed ($shots pixels)"
    x keydown "$ctrl" || fail "xdotool keydown $ctrl failed"
    sleep 0.3
    look "fire-$ctrl"
    x keyup "$ctrl"
    x keyup Left
    [ "$shots" -gt 0 ] || fail "holding $ctrl fired no shot"
done

# --- the autopilot and any key -------------------------------------------------------------------
step="autopilot"
# No key from here on. Once our own last shots have left the view nothing fires, until the
# autopilot takes over after 75 idle ticks (1.25 s at 60 a second) and flies and fights: shots
# come again, or the ship is carried forward, which an idle ship never is.
quiet=0
for i in $(seq 30); do
    look_ship "idle-quiet-$i"
    if [ "$shots" -eq 0 ]; then quiet=1; break; fi
    sleep 0.1
done
[ "$quiet" = 1 ] || fail "shots still fly 3 s after the keys were let go"
engaged=0
last_x=$ship_x
for i in $(seq 40); do
    sleep 0.25
    look_ship "idle-$i"
    if [ "$shots" -gt 0 ] || [ "$ship_x" -ge $((last_x + 30)) ]; then
        engaged=1
        break
    fi
    last_x=$ship_x
done
[ "$engaged" = 1 ] || fail "the autopilot never fired or flew the ship forward in 10 s of idle keys"

step="any other key takes the ship back"
x keydown q || fail "xdotool keydown q failed"
sleep 2
for i in 1 2 3; do
    look_ship "any-key-$i"
    [ "$shots" -eq 0 ] || { x keyup q; fail "shots still fly with Q held (any-key-$i)"; }
    [ "$ship_x" -le 70 ] || { x keyup q; fail "the ship still flies by itself with Q held (x $ship_x in any-key-$i)"; }
    sleep 0.2
done
x keyup q

# --- the window ----------------------------------------------------------------------------------
for size in "640 400" "500 420" "300 180"; do
    set -- $size
    step="resize to $1 x $2"
    x windowsize --sync "$win" "$1" "$2" || fail "xdotool windowsize failed"
    filled=0
    for i in $(seq 20); do
        sleep 0.1
        look "size-$1x$2-$i"
        if [ "$width" = "$1" ] && [ "$height" = "$2" ] && [ "$margins" = 0 ] && [ "$ship" -gt 0 ]; then
            filled=1
            break
        fi
    done
    [ "$filled" = 1 ] ||
        fail "the view does not fill the window: $width x $height, $margins plain edges, ship $ship pixels"
    sleep 0.2
    look "size-$1x$2-later"
    differ_between "size-$1x$2-$i" "size-$1x$2-later"
    [ "$differ" -ge 5 ] || fail "the picture stands still after the resize"
done

step="minimise and restore"
# With no window manager, minimising is what one does for the button: unmap the window.
x windowunmap --sync "$win" || fail "xdotool windowunmap failed"
sleep 1
alive
x windowmap --sync "$win" || fail "xdotool windowmap failed"
x windowfocus --sync "$win" || true
sleep 0.3
alive
look restored-1
sleep 0.3
look restored-2
differ_between restored-1 restored-2
[ "$differ" -ge 5 ] || fail "the picture stands still after the restore ($differ per mille differ)"
[ "$margins" = 0 ] || fail "after the restore the view leaves $margins plain edges"

step="close"
start=$(ms)
timeout 10 "$closer" "$win" || fail "close_window could not send WM_DELETE_WINDOW"
ended=0
while [ $(( $(ms) - start )) -lt $((close_limit_ms + 4000)) ]; do
    if ! kill -0 "$game_pid" 2>/dev/null; then ended=1; break; fi
    sleep 0.02
done
took=$(( $(ms) - start ))
[ "$ended" = 1 ] || fail "the game still runs $took ms after WM_DELETE_WINDOW"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" = 0 ] || fail "the game ended with status $status after WM_DELETE_WINDOW"
[ "$took" -le "$close_limit_ms" ] || fail "the game took $took ms to end after WM_DELETE_WINDOW (limit $close_limit_ms)"

echo "window test passed; screenshots in $shot_dir"
exit 0
