#!/usr/bin/env bash
# live_replay_test.sh -- games played in a real window replay to the very game that was played
#
#   live_replay_test.sh GAME RUNNER DATA TINY_WM SHOTS [SIZE...]
#
# For each window size (default 1280x800 and 1920x1080) the game is played under Xvfb with
# --record and --trace, on a machine kept busy by twice as many spinning processes as it has
# cores, while a storm of real X key events goes on from the opening picture to the close: taps
# of 2 to 30 ms, chords, F12 and Shift+F12, a key held across the menu, Esc menus in the intro
# and in play, the focus taken away and given back. The window's own trace of the game it
# played must then be the runner's replay of its recording, byte for byte
# (skyrake-run --compare, status 0). The storm is the same in every run (a fixed seed); only
# the moments the events land at vary with the machine, which is what the check is about.
# Every wait is for a state, with a ceiling only a hang reaches.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") runner=$(realpath "$2") data=$(realpath "$3") tiny_wm=$(realpath "$4")
shot_dir=$(realpath -m "$5")
shift 5
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x800 1920x1080)

check_name="live replay test"
kit_start
log_globs=("$shot_dir/game-*.err" "$work/compare-*.txt")
need_tools test Xvfb xdotool import nproc
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"
lsan_suppressions "$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

. "$(dirname "${BASH_SOURCE[0]}")/../../common/key_storm.sh"
step="the load"
storm_load_start

xvfb_screen=2048x1280x24
start_xvfb
start_wm "$tiny_wm"

for size in "${sizes[@]}"; do
    step="$size: the start"
    private_home
    rec="$shot_dir/game-$size.rec"
    live="$shot_dir/game-$size.jsonl"
    start_game "game-$size" "$data" --window "$size" --record "$rec" --trace "$live"
    wait_for_window
    # The window may be named before it is mapped, and only a mapped one takes the focus.
    focused() { x windowfocus --sync "$win" 2>/dev/null; }
    wait_for focused || fail "cannot focus the window"
    step="$size: the storm in the opening and the intro"
    storm 2 "$win"
    step="$size: the storm in play"
    wait_for_play "$rec"
    storm_until "$rec" 60 "$win"
    shoot "$size" "$shot_dir/game-$size.png"
    step="$size: the close"
    close_game
    [ "$status" = 0 ] || fail "the game ended with status $status"
    step="$size: the live game against its replay"
    storm_replayed "$size" "$live" "$rec"
done
