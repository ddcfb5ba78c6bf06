#!/usr/bin/env bash
# close_test.sh -- the real game under X: a close always ends it; a lost display is no close
#
#   close_test.sh GAME DATA CLOSER SHOTS
#
# With a home of the test's own, under a private Xvfb:
#   1. a flood of keys during the opening (5,000 presses, more than the game's queue holds), then
#      the window manager's close (CLOSER), SIGTERM or SIGINT: each ends the game with status 0
#      once its loop starts, and the recording ends with its end line. The game is stopped while
#      the flood and the close arrive, so that all of it waits for the loop however slow the
#      machine is, and it is known to be still in its set-up then (its recording is written only
#      once its loop starts);
#   2. two games recording to one name: the second takes the name when its loop starts; the
#      first, at its end, says its recording was lost and ends with status 3, leaving the
#      second's recording whole;
#   3. the X server killed while the game plays: status 1, "the display went away", and the
#      recording whole.
# Logs and recordings are kept in SHOTS. Waits are for the state needed, with ceilings that only
# a hang reaches; the first failing step ends the test with its name and its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") data=$(realpath "$2") closer=$(realpath "$3") shot_dir=$(realpath -m "$4")

check_name="close test"
kit_start
log_globs=("$shot_dir/*.err")
need_tools test Xvfb xdotool timeout
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"
private_home
lsan_suppressions "$(cd "$(dirname "$0")" && pwd)/lsan.supp"

# Starts the game as NAME from the data directory, recording into SHOTS/NAME.rec.
start_recording() {
    rm -f "$shot_dir/$1.rec"
    start_game "$1" "$data" --record "$shot_dir/$1.rec"
}
# The recording NAME ends whole: its end line last, no line of a game in progress.
ended_whole() {
    local rec="$shot_dir/$1.rec"
    [ -s "$rec" ] || fail "no recording was written"
    tail -n1 "$rec" | grep -Eq '^# end [0-9]+$' || fail "the recording does not end with its end line: $(tail -n2 "$rec")"
    grep -q '^# game in progress' "$rec" && fail "the recording still says the game is in progress"
    return 0
}

step="X server"
start_xvfb

# --- 1: a key flood in the opening, then a close or a signal -------------------------------------
for how in close TERM INT; do
    step="a key flood, then $how"
    stopped=0
    for attempt in 1 2 3 4 5; do
        start_recording "flood-$how"
        wait_for_window
        kill -STOP "$game_pid" || fail "cannot stop the game"
        # Still in its set-up: the recording comes only with the loop. A machine too slow to be
        # caught there gets another start.
        if [ ! -e "$shot_dir/flood-$how.rec" ]; then stopped=1; break; fi
        kill -KILL "$game_pid"
        wait "$game_pid" 2>/dev/null
        game_pid=""
    done
    [ "$stopped" = 1 ] || fail "the game was never caught in its opening in 5 starts"
    x windowfocus "$win" || fail "cannot give the window the keyboard"
    timeout 120 xdotool key --delay 0 --repeat 5000 --repeat-delay 0 a ||
        fail "xdotool could not press the keys"
    case $how in
    close) timeout "$tool_ceiling" "$closer" "$win" || fail "close_window could not send WM_DELETE_WINDOW" ;;
    *) kill -"$how" "$game_pid" || fail "cannot send SIG$how" ;;
    esac
    kill -CONT "$game_pid" || fail "cannot let the game go on"
    wait_end "the flood swallowed the $how"
    [ "$status" = 0 ] || fail "status $status after the $how, not 0"
    ended_whole "flood-$how"
done

# --- 2: two games recording to one name ---------------------------------------------------------
step="two games recording to one name"
inode() { stat -c %i "$1" 2>/dev/null; }
start_recording first
first_pid=$game_pid
wait_for_play "$shot_dir/first.rec"
first_inode=$(inode "$shot_dir/first.rec")
# The second takes the name when its loop starts.
(cd "$data" && exec "$game" --record "$shot_dir/first.rec") >"$shot_dir/second.out" 2>"$shot_dir/second.err" &
game_pid=$!
second_pid=$game_pid
name_taken() { now=$(inode "$shot_dir/first.rec"); [ -n "$now" ] && [ "$now" != "$first_inode" ]; }
wait_for name_taken || fail "the second game's loop did not start within $wait_ceiling s"
kill -TERM "$second_pid"
wait_end "the second game did not end at SIGTERM"
[ "$status" = 0 ] || fail "the second game ended with status $status, not 0"
ended_whole first
second_recording=$(cat "$shot_dir/first.rec")
game_pid=$first_pid
kill -TERM "$first_pid"
wait_end "the first game did not end at SIGTERM"
[ "$status" = 3 ] || fail "the first game, whose recording lost its name, ended with status $status, not 3"
grep -q "skyrake: the recording $shot_dir/first.rec was lost: while the game ran, another file took its name" \
    "$shot_dir/first.err" || fail "the first game did not say its recording was lost: $(cat "$shot_dir/first.err")"
[ "$(cat "$shot_dir/first.rec")" = "$second_recording" ] || fail "the first game wrote over the second's recording"

# --- 3: the X server killed while the game plays ------------------------------------------------
step="the X server killed"
start_recording x-killed
wait_for_window
wait_for_play "$shot_dir/x-killed.rec"
kill -KILL "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
wait_end "it did not notice the display go"
[ "$status" = 1 ] || fail "status $status when the X server went, not 1"
grep -qx "skyrake: the display went away" "$shot_dir/x-killed.err" ||
    fail "the game did not say the display went away: $(cat "$shot_dir/x-killed.err")"
ended_whole x-killed

echo "close test passed"
