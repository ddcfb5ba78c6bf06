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

# The load: twice the cores, spinning, for the whole check.
step="the load"
spinners=$((2 * $(nproc)))
for ((i = 0; i < spinners; i++)); do
    (exec bash -c 'while :; do :; done') &
    kit_pids+=($!)
done

xvfb_screen=2048x1280x24
start_xvfb
start_wm "$tiny_wm"

RANDOM=4242
keys=(Up Down Left Right w a s d Control_L Control_R space x F12)
# Milliseconds from lo to hi, as xdotool's sleep takes them.
pause() { printf 'sleep 0.%03d' $(($1 + RANDOM % ($2 - $1 + 1))); }
# A burst of events as one xdotool run, so that its taps are as short as they say.
burst() {
    local words=() i k j n=$1
    for ((i = 0; i < n; i++)); do
        k=${keys[RANDOM % ${#keys[@]}]}
        case $((RANDOM % 6)) in
        0) # a chord
            j=${keys[RANDOM % 8]}
            words+=(keydown "$k" keydown "$j" $(pause 2 30) keyup "$j" keyup "$k") ;;
        1) # Shift+F12: the window as shown
            words+=(keydown Shift_L key F12 keyup Shift_L) ;;
        *) words+=(keydown "$k" $(pause 2 30) keyup "$k") ;;
        esac
        words+=($(pause 0 40))
    done
    x "${words[@]}" || fail "xdotool could not send a burst of keys"
}
# Esc, a moment in the menu (a key held before it is let go there), Esc.
menu_visit() {
    x keydown Up sleep 0.05 key Escape sleep 0.2 keyup Up sleep 0.2 key Escape ||
        fail "xdotool could not open and close the menu"
}
# The focus to the root window and back.
focus_away() {
    x windowfocus --sync "$root" sleep 0.1 || fail "cannot take the focus away"
    x windowfocus --sync "$win" || fail "cannot give the window the focus back"
}
storm() {
    local rounds=$1 r
    for ((r = 0; r < rounds; r++)); do
        alive
        burst 12
        case $((r % 4)) in
        1) menu_visit ;;
        3) focus_away ;;
        esac
    done
}

root=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)
[ -n "$root" ] || fail "no root window found on $DISPLAY"

for size in "${sizes[@]}"; do
    step="$size: the start"
    private_home
    rec="$shot_dir/game-$size.rec"
    live="$shot_dir/game-$size.jsonl"
    start_game "game-$size" "$data" --window "$size" --record "$rec" --trace "$live"
    wait_for_window
    x windowfocus --sync "$win" || fail "cannot focus the window"
    step="$size: the storm in the opening and the intro"
    storm 2
    step="$size: the storm in play"
    wait_for_play "$rec"
    storm 10
    shoot "$size" "$shot_dir/game-$size.png"
    step="$size: the close"
    close_game
    [ "$status" = 0 ] || fail "the game ended with status $status"
    step="$size: the live game against its replay"
    lines=$(grep -c '^[0-9]' "$rec")
    [ "$lines" -ge 50 ] || fail "the recording holds only $lines key lines: the storm missed the game"
    timeout "$wait_ceiling" "$runner" --data "$data" --compare "$live" "$rec" \
        >"$work/compare-$size.txt" 2>&1
    compared=$?
    [ "$compared" = 0 ] ||
        fail "the game played at $size is not its recording's replay (status $compared): $(cat "$work/compare-$size.txt")"
    echo "$size: $(grep -c '' "$live") trace lines, $lines key lines, the replay the same"
done
