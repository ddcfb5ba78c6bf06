#!/usr/bin/env bash
# long_viewer_test.sh -- a recording of absurd length watched in a real window under Xvfb: End
# seeks towards its end, and the close button, and then SIGTERM, end the game while it does
#
#   long_viewer_test.sh GAME DATA TINY_WM SHOTS
#
# The recording is a header and "# end 2147483647" (76 bytes): its end lies some 400 days of
# play away. The game watches it in a 640 x 400 window and End is pressed: the seek goes on, the
# bar staying up with it (after a key the bar goes in 2 s; it stays only at the end, far away,
# and while a seek goes on). Then the window's close button (the window manager's
# WM_DELETE_WINDOW), and in a second game SIGTERM, must end the game while the seek is under
# way: the ceiling of each wait is one only a hang reaches. The bar is told by its panel's
# colour, #141C30, which the game's palette lacks.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") data=$(realpath "$2") tiny_wm=$(realpath "$3") shot_dir=$(realpath -m "$4")

check_name="long viewer test"
kit_start
log_globs=("$shot_dir/*.err")
need_tools test Xvfb xdotool import convert
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"
lsan_suppressions "$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

rec="$work/long.rec"
printf '# skyrake recording\n# seed 1 frame_rate 70 pose_divisor 2\n# end 2147483647\n' >"$rec"

start_xvfb
start_wm "$tiny_wm"
private_home

tap() { x key --window "$win" "$@" || fail "xdotool key $* failed"; }
# The bar alone (at 640 x 400 a strip 42 pixels high) has some 25,000 pixels of its panel.
bar_up() {
    shoot "$1" "$shot_dir/$1.png"
    alive
    local n
    n=$(convert "$shot_dir/$1.png" -depth 8 txt:- | grep -ci '#141C30')
    [ "$n" -ge 10000 ] && [ "$n" -lt 40000 ]
}
# End, then the bar still up 3 s later: the seek goes on (End is tried again until the game
# takes it: the window may come before the viewer's first picture).
seeking() {
    tap End
    sleep 3
    bar_up "$1"
}

# watch NAME: the game watching the recording, seeking towards its end.
watch() {
    step="$1: End seeks"
    start_game "$1" "$data" --window 640x400 --play "$rec"
    wait_for_window
    wait_for seeking "$1-seeking" || fail "End never started a seek that went on"
}

watch close
step="close: the close button while seeking"
close_game
[ "$status" = 0 ] || fail "the close ended the game with status $status"

watch term
step="term: SIGTERM while seeking"
kill -TERM "$game_pid" || fail "could not send SIGTERM"
wait_end "SIGTERM"
[ "$status" = 0 ] || fail "SIGTERM ended the game with status $status"

echo "long viewer test passed"
