#!/usr/bin/env bash
# viewer_test.sh -- a recorded game watched in a real window under Xvfb: its keys, its bar, its end
#
#   viewer_test.sh GAME RUNNER DATA SHOTS
#
# A recording of 4,000 ticks is made with the headless runner, which also draws the reference
# pictures (--snap: present 214 + T is tick T). The game watches it in a 640 x 400 window:
#   - --at past the recording's end is refused with status 2, before any window;
#   - --at 400 opens paused at tick 400, its first picture; Right, '.', '.', ',', Home, PageDown, End and Left each
#     land on their tick (400, 700, 701, 702, 701, 0, 1800, 4000, 3700);
#   - a click in the middle of the bar, and a drag along it, land on the tick under the pointer:
#     the picture equals straight play's at one tick near it, and at no other;
#   - the bar shows while a key is held and goes after it is let go, and stays at the end;
#   - at the end, Esc and "Play again" play from the start; Esc and Quit end with status 0;
#   - a first start's card lists the viewer's keys in a strip along the bottom;
#   - 2x, 4x, 16x and 2x backwards play 2, 4, 16 and 2 times 1x's ticks a second of the wall
#     clock (F12's pictures name their ticks), within bounds that hold on a loaded machine.
# Every picture is the one F12 saves (the view, 320 x 200 in the game's palette), compared pixel
# for pixel with the runner's. The bar and the menu are told by their panel's colour, #141C30,
# which the game's palette lacks. Every wait is for a state, with a ceiling only a hang reaches.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") runner=$(realpath "$2") data=$(realpath "$3") shot_dir=$(realpath -m "$4")

check_name="viewer test"
kit_start
log_globs=("$shot_dir/game-*.err" "$work/runner.log")
need_tools test Xvfb xdotool import convert compare
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"
lsan_suppressions "$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

ticks=4000
rec="$work/long.rec"
refs="$work/refs"
mkdir -p "$refs"

# The reference of tick T: refs/T.png, drawn by the runner from the recording.
references() {
    local words=() t
    for t in "$@"; do words+=(--snap $((214 + t)) "$refs/$t.png"); done
    timeout "$wait_ceiling" "$runner" --data "$data" --replay "$rec" "${words[@]}" \
        >/dev/null 2>>"$work/runner.log" || fail "the runner drew no references: $(tail -n3 "$work/runner.log")"
}

step="the recording and its references"
timeout "$wait_ceiling" "$runner" --data "$data" --ticks "$ticks" --seed 4242 --record "$rec" \
    >/dev/null 2>"$work/runner.log" || fail "the runner recorded nothing: $(cat "$work/runner.log")"
grep -qx "# end $ticks" "$rec" || fail "the recording does not end at tick $ticks: $(tail -n2 "$rec")"
references 0 400 700 701 702 1800 1900 3700 "$ticks"

step="--at past the end"
private_home
run_without_display "$data" --play "$rec" --at $((ticks + 1))
[ "$status" = 2 ] || fail "--at $((ticks + 1)) ended with status $status, not 2: $err"
case "$err" in *"--at $((ticks + 1)): the recording ends at tick $ticks"*) ;;
    *) fail "--at past the end said: $err" ;; esac

start_xvfb

tap() { x key --window "$win" "$@" || fail "xdotool key $* failed"; }
# How many pixels of a screenshot of the window are the panel's colour.
shot() { shoot "$1" "$shot_dir/$1.png"; }
panel_pixels() { convert "$shot_dir/$1.png" -depth 8 txt:- | grep -ci '#141C30'; }
# The bar alone (at 640 x 400 a strip 42 pixels high) has some 25,000 of them; the menu's
# panel many more.
bar_is() {
    local want=$1 name=$2 n
    shot "$name"
    n=$(panel_pixels "$name")
    alive
    case $want in
    shown) [ "$n" -ge 10000 ] && [ "$n" -lt 40000 ] ;;
    gone) [ "$n" -lt 100 ] ;;
    menu) [ "$n" -ge 40000 ] ;;
    esac
}
wait_bar() { wait_for bar_is "$1" "$2" || fail "the bar or the menu never was $1 ($2)"; }

# F12, and the picture it saved: its path in said (the game says one line a picture).
pictures=0
f12() {
    pictures=$((pictures + 1))
    tap F12
    said_one() { [ "$(wc -l <"$shot_dir/game.out")" -ge "$pictures" ]; }
    wait_for said_one || fail "F12 saved no picture ($pictures asked)"
    said=$(sed -n "${pictures}p" "$shot_dir/game.out")
    [ -f "$said" ] || fail "F12 named $said, which is not there"
}
same_pictures() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}
# shows TICK NAME: F12 until the view is tick TICK's picture (the window may still be on its way
# there: the opening picture and the intro come first), at most until the ceiling.
shows() {
    local tick=$1 name=$2
    is_there() { f12; cp "$said" "$shot_dir/$name.png"; same_pictures "$said" "$refs/$tick.png"; }
    wait_for is_there ||
        fail "$name: the view never was tick $tick's ($(compare -metric AE "$said" "$refs/$tick.png" null: 2>&1) pixels differ)"
}
# shows_now TICK NAME: the view is tick TICK's at once (a key was taken before F12, in order).
shows_now() {
    f12
    cp "$said" "$shot_dir/$2.png"
    same_pictures "$said" "$refs/$1.png" ||
        fail "$2: the view is not tick $1's ($(compare -metric AE "$said" "$refs/$1.png" null: 2>&1) pixels differ)"
}
# near NAME FROM TO: the view equals straight play's at exactly one tick of FROM..TO; sets found.
near() {
    local name=$1 from=$2 to=$3 t list=()
    for ((t = from; t <= to; t++)); do list+=("$t"); done
    references "${list[@]}"
    f12
    cp "$said" "$shot_dir/$name.png"
    found=()
    for t in "${list[@]}"; do same_pictures "$said" "$refs/$t.png" && found+=("$t"); done
    [ ${#found[@]} = 1 ] || fail "$name: the view equals straight play's at ${#found[@]} ticks of $from..$to (${found[*]:-none})"
}

step="--at 400: paused at tick 400"
# A first start, where the card comes over the first picture.
private_home first
rm -f "$conf"
start_game game "$data" --window 640x400 --play "$rec" --at 400
wait_for_window
# The first picture is tick 400's: no opening picture, no intro before it.
shows_now 400 at-400
# Paused: the picture stays.
sleep 1
shows_now 400 still-400

step="the keys seek"
tap Right
shows_now 700 right
tap period
shows_now 701 step
tap period comma
shows_now 701 step-back
tap period
shows_now 702 step-again
tap Home
shows_now 0 home
tap Next
shows_now 1800 page-down
tap End
shows_now "$ticks" end
tap Left
shows_now 3700 left

step="the bar comes with a key, stays while it is held, and goes"
# A key that does nothing else: the bar stays as long as it is down (no check here races its
# 2 s), and goes after it is let go.
wait_bar gone bar-gone
x keydown --window "$win" j || fail "xdotool keydown j failed"
wait_bar shown bar-shown
x keyup --window "$win" j || fail "xdotool keyup j failed"
wait_bar gone bar-gone-again
tap Prior
shows_now 1900 page-up

step="a click on the bar"
# The track runs across the window, a few pixels in from each side: its middle is tick 2000 or
# so, give or take the margins. A click lands on the bar where it is drawn, shown or not yet.
x mousemove --window "$win" 320 390 || fail "xdotool mousemove failed"
x click 1 || fail "xdotool click failed"
near click 1960 2040
clicked=${found[0]}

step="a drag along the bar"
x mousemove --window "$win" 100 390 mousedown 1 mousemove --window "$win" 300 390 \
    mousemove --window "$win" 500 390 mouseup 1 || fail "xdotool drag failed"
# Some 492 of the track's 623 steps: tick 3159 or so.
near drag 3110 3210
[ "${found[0]}" -gt "$clicked" ] || fail "the drag ended at tick ${found[0]}, not past the click's $clicked"

step="the end holds with the bar"
tap End
shows_now "$ticks" the-end
sleep 3
bar_is shown end-bar || fail "the bar is not shown at the end, 3 s after the last key"
shows_now "$ticks" still-the-end

step="Play again"
tap Escape
wait_bar menu menu
tap Down Return
moved_on() { f12; ! same_pictures "$said" "$refs/$ticks.png"; }
wait_for moved_on || fail "Play again did not leave the end"
step="Quit"
tap Escape
wait_bar menu quitting
tap Up Return
wait_end "Quit"
[ "$status" = 0 ] || fail "Quit ended the game with status $status"

step="the speeds, per second of the wall clock"
# A recording's F12 picture names its tick (skyrake-...-tick-T.png): two of them some seconds
# apart give the ticks played a second. Each speed is held against 1 x measured in the same run,
# so that a loaded machine slows them all alike: 2 x and 4 x, whose steps cost a few ticks, must
# play more than 3/4 of k times 1 x's ticks (a step that costs two pictures plays half), and no
# speed more than k times 60 and a quarter. 16 x and backwards cost many ticks a picture (a step
# back plays from the kept state before it), which a slow build on a loaded machine cannot keep
# up with: they must only go their way faster than 1 x, and backwards go back. Their exact pace
# is counted on the back ends' own clock by the viewer's tests (tests/system/golden/watch_test.cpp).
tick_of() {
    local t=${1##*-tick-}
    t=${t%.png}
    case $t in '' | *[!0-9]*) fail "F12's picture $1 names no tick" ;; esac
    echo "$t"
}
# rate NAME: the ticks a second, forwards or backwards, over some 2 s; sets rate.
rate() {
    local ms0 ms1 t0 t1
    ms0=$(ms)
    f12
    t0=$(tick_of "$said")
    sleep 2
    ms1=$(ms)
    f12
    t1=$(tick_of "$said")
    local moved=$((t1 > t0 ? t1 - t0 : t0 - t1))
    rate=$((moved * 1000 / (ms1 - ms0)))
    went_back=$((t1 < t0 ? 1 : 0))
    echo "$1: $moved ticks in $((ms1 - ms0)) ms: $rate a second"
}
# against K NAME [faster]: rate is K times 1 x's within the bounds above (faster: only more
# than 1 x's, and no more than K times 60 and a quarter).
against() {
    local k=$1 name=$2
    if [ "${3:-}" = faster ]; then
        [ "$rate" -gt "$one" ] || fail "$name plays $rate ticks a second: not more than 1 x's $one"
    else
        [ $((4 * rate)) -gt $((3 * k * one)) ] ||
            fail "$name plays $rate ticks a second: not more than 3/4 of $k times 1 x's $one"
    fi
    [ $((4 * rate)) -le $((k * 60 * 5)) ] ||
        fail "$name plays $rate ticks a second: more than $k times 60 and a quarter"
}
private_home first
rm -f "$conf"
start_game game "$data" --window 640x400 --play "$rec" --at 0
pictures=0
wait_for_window
# A first start: the card lists the viewer's keys in a strip along the bottom (taller than the
# bar), the upper half of the picture as it is. It lasts 5 s from the first picture; any key,
# F12 too, ends it: it is looked at before any.
half_panel() { convert "$shot_dir/$1.png" -gravity "$2" -crop 100%x50%+0+0 +repage -depth 8 txt:- | grep -ci '#141C30'; }
card_strip() { shot card; [ "$(half_panel card north)" -lt 100 ] && [ "$(half_panel card south)" -ge 40000 ]; }
wait_for card_strip ||
    fail "no card along the bottom alone ($(half_panel card north) panel pixels above, $(half_panel card south) below)"
shows 0 speeds-at-0
tap space
rate "1x"
one=$rate
[ "$one" -gt 0 ] && [ $((4 * one)) -le 300 ] || fail "1x plays $one ticks a second"
tap equal
rate "2x"
against 2 "2x"
tap equal
rate "4x"
against 4 "4x"
tap equal equal
rate "16x"
against 16 "16x" faster
tap minus minus minus
x keydown --window "$win" BackSpace || fail "xdotool keydown BackSpace failed"
rate "2x backwards"
x keyup --window "$win" BackSpace || fail "xdotool keyup BackSpace failed"
[ "$went_back" = 1 ] || fail "2x backwards went forwards"
against 2 "2x backwards" faster
tap Escape
wait_bar menu quitting-speeds
tap Up Return
wait_end "Quit"
[ "$status" = 0 ] || fail "Quit ended the game with status $status"

echo "viewer test passed; screenshots in $shot_dir"
