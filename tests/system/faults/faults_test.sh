#!/usr/bin/env bash
# faults_test.sh -- the real game against odd files, a full disk and signals
#
#   faults_test.sh GAME DATA TINY_WM SHOTS
#
# Without a display: a --record or a --trace that cannot start leaves the earlier file as it was
# (and one that is the other's file, or a data file, is refused with status 2); a
# --record over a data file or window.conf, or a --play of window.conf, is refused (status 2);
# outside text with escape codes (a command-line word, window.conf) reaches the terminal only
# in the safe form; a FIFO as window.conf never blocks the start; without --data the game finds
# the data beside it, and a copy of it alone names where it looked. Then under Xvfb with a tiny
# window manager, with a home of the test's own:
#   1. a FIFO as SR.LEV: the fatal box says "SR.LEV is not a regular file."; Ctrl+C (SIGINT)
#      then ends the game with status 1, and the box goes with it;
#   2. --record over an earlier recording with SR.BMP missing: the box, SIGTERM, status 1, the
#      earlier recording untouched;
#   3. a FIFO as window.conf and user-dirs.dirs linked to /dev/zero: the game plays, F12 saves
#      into the data directory's screenshots folder with the memory flat, the close ends it with status 0;
#   4. a full Pictures directory (a tmpfs of its own where mounting works, else a limit on the
#      size of files): F12 and Shift+F12 leave no file, and the game ends with status 3.
# Pictures of the boxes and the game's output are kept in SHOTS. Every step waits for what it
# needs to see (tests/common/xvfb.sh); the first failing one ends the test with its name and its
# reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") data=$(realpath "$2") tiny_wm=$(realpath "$3") shot_dir=$(realpath -m "$4")

check_name="faults test"
kit_start
log_globs=("$shot_dir/*.err")
mounted=""
unmount() { [ -n "$mounted" ] && umount -l "$mounted" 2>/dev/null; }
kit_at_exit=unmount

need_tools test Xvfb xdotool xwininfo import prlimit timeout
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

private_home
mkdir -p "$HOME/.config/skyrake" "$work/start"
lsan_suppressions "$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

# A copy of the data in $work/NAME; prints its path.
copy_data() {
    rm -rf "${work:?}/$1"
    mkdir -p "$work/$1" && cp "$data"/SR.LEV "$data"/SR.BMP "$data"/SR.PCX "$data"/SR1.PCX "$work/$1/"
    echo "$work/$1"
}
recording='# skyrake recording
# seed 7 frame_rate 70 pose_divisor 2
3 up
# end 12'

# --- without a display ---------------------------------------------------------------------------
# Runs the game from directory DIR with no display at all; sets status and err.
run_headless() { run_without_display "$@"; }

step="--record with no display"
mkdir -p "$work/rec"
printf '%s\n' "$recording" >"$work/rec/keep.rec"
run_headless "$work/rec" --data "$data" --record keep.rec
[ "$status" = 1 ] || fail "status $status, not 1: $err"
[ "$(cat "$work/rec/keep.rec")" = "$recording" ] || fail "the earlier recording changed"
[ "$(ls -A "$work/rec")" = "keep.rec" ] || fail "it left $(ls -A "$work/rec")"

step="--trace with no display"
printf 'an earlier trace\n' >"$work/rec/keep.jsonl"
run_headless "$work/rec" --data "$data" --record keep.rec --trace keep.jsonl
[ "$status" = 1 ] || fail "status $status, not 1: $err"
[ "$(cat "$work/rec/keep.jsonl")" = "an earlier trace" ] || fail "the earlier trace changed"
[ "$(ls -A "$work/rec" | tr '\n' ' ')" = "keep.jsonl keep.rec " ] || fail "it left $(ls -A "$work/rec")"
run_headless "$work/rec" --data "$data" --record keep.rec --trace ./keep.rec
[ "$status" = 2 ] || fail "--trace over --record's file: status $status, not 2: $err"
case "$err" in *"--trace"*"is the same file as"*"--record"* | *"--record"*"is the same file as"*"--trace"*) ;;
    *) fail "--trace over --record's file said: $err" ;; esac
run_headless "$work/rec" --data "$data" --trace "$data/SR.PCX"
[ "$status" = 2 ] || fail "--trace over SR.PCX: status $status, not 2: $err"

step="--record over a data file, over window.conf"
rec_data=$(copy_data rec-data)
sum_before=$(md5sum "$rec_data/SR.LEV")
run_headless "$work" --data "$rec_data" --record "$rec_data/SR.LEV"
[ "$status" = 2 ] || fail "--record over SR.LEV: status $status, not 2: $err"
case "$err" in *"is the same file as the data file"*) ;; *) fail "said: $err" ;; esac
[ "$(md5sum "$rec_data/SR.LEV")" = "$sum_before" ] || fail "SR.LEV changed"
printf 'width=640\nheight=400\n' >"$conf"
run_headless "$work" --data "$data" --record "$conf"
[ "$status" = 2 ] || fail "--record over window.conf: status $status, not 2: $err"
case "$err" in *"is the same file as the settings file"*) ;; *) fail "said: $err" ;; esac
run_headless "$work" --data "$data" --play "$conf"
[ "$status" = 2 ] || fail "--play of window.conf: status $status, not 2: $err"
[ "$(cat "$conf")" = $'width=640\nheight=400' ] || fail "window.conf changed"
rm -f "$conf"

step="escape codes on the command line"
run_headless "$work" $'--\e]0;owned\a\e[31mred'
[ "$status" = 2 ] || fail "status $status, not 2: $err"
case "$err" in *$'\e'* | *$'\a'*) fail "an escape code reached the terminal: $(printf '%q' "$err")" ;; esac
case "$err" in *"unknown option '--?]0;owned??[31mred'"*) ;; *) fail "said: $err" ;; esac

step="escape codes in window.conf"
printf '\033[31mwidth\033[0m=640\n' >"$conf"
run_headless "$work" --data "$data"
case "$err" in *$'\e'*) fail "an escape code reached the terminal: $(printf '%q' "$err")" ;; esac
case "$err" in *"unknown key '?[31mwidth?[0m'"*) ;; *) fail "said: $err" ;; esac

step="a FIFO as window.conf, no display"
rm -f "$conf" && mkfifo "$conf"
run_headless "$work" --data "$data"
[ "$status" = 124 ] && fail "the game waited for the FIFO"
case "$err" in *"window.conf is not a regular file; it is passed over"*) ;; *) fail "said: $err" ;; esac
rm -f "$conf"

step="the data found without --data"
# The game of the build tree started from another folder reads the data/ beside it: a --record
# over its SR.LEV is refused as one.
mkdir -p "$work/plain"
run_headless "$work/plain" --record "$data/SR.LEV"
[ "$status" = 2 ] || fail "--record over the data beside the game: status $status, not 2: $err"
case "$err" in *"is the same file as the data file"*) ;; *) fail "said: $err" ;; esac
case "$err" in *"in none of these folders"*) fail "said: $err" ;; esac
# A copy of the game alone says in one line where it looked.
mkdir -p "$work/alone"
cp "$game" "$work/alone/skyrake"
game_alone=$(cd "$work/alone" && pwd -P) plain=$(cd "$work/plain" && pwd -P)
(cd "$work/plain" && unset DISPLAY WAYLAND_DISPLAY && exec timeout 20 "$work/alone/skyrake") \
    >"$work/out" 2>"$work/err"
status=$? err=$(cat "$work/err")
[ "$status" = 1 ] || fail "the game alone without a display: status $status, not 1: $err"
case "$err" in
*"skyrake: SR.LEV is in none of these folders: $plain, $game_alone, $game_alone/data (--data DIR names the data's folder)"*) ;;
*) fail "the game alone said: $err" ;;
esac

# --- the X server and its window manager --------------------------------------------------------
step="X server"
start_xvfb
start_wm "$tiny_wm"

# The fatal box: a window named "SkyRake" (the game's own is "Skyrake!"); sets box.
boxes() { timeout "$tool_ceiling" xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "SkyRake": .*/\1/p'; }
wait_for_box() {
    box_there() { box=$(boxes | head -n1); [ -n "$box" ]; }
    wait_for box_there ||
        fail "no fatal-error box within $wait_ceiling s (SDL draws it with the X fonts of xfonts-base)"
}
# Sends signal SIG and waits for the game to end; sets status.
signal_game() {
    kill -"$1" "$game_pid" || fail "cannot signal the game"
    wait_end "SIG$1"
}
# Waits for the box to be gone.
expect_no_box() {
    no_box() { [ -z "$(boxes)" ]; }
    wait_for no_box || fail "the box stays $wait_ceiling s after the game ended"
}
key() { x key --window "$win" "$@" || fail "xdotool key $* failed"; }

# --- 1: a FIFO as SR.LEV, then Ctrl+C at its box -----------------------------------------------
step="a FIFO as SR.LEV"
fifo_data=$(copy_data fifo-data)
rm "$fifo_data/SR.LEV" && mkfifo "$fifo_data/SR.LEV"
start_game fifo-level "$work/start" --data "$fifo_data"
wait_for_box
timeout "$tool_ceiling" import -window "$box" "$shot_dir/fifo-level-box.png" 2>/dev/null ||
    fail "no picture of the box"
grep -qx "SkyRake: SR.LEV is not a regular file." "$shot_dir/fifo-level.err" &&
    fail "the box fell back to standard error"
step="SIGINT at the box"
signal_game INT
[ "$status" = 1 ] || fail "status $status after SIGINT, not the fatal 1"
expect_no_box

# --- 2: --record over a recording, no SR.BMP, SIGTERM at its box ---------------------------------
step="--record with SR.BMP missing"
no_sprites=$(copy_data no-sprites)
rm "$no_sprites/SR.BMP"
printf '%s\n' "$recording" >"$work/start/keep.rec"
start_game no-sprites "$work/start" --data "$no_sprites" --record keep.rec
wait_for_box
timeout "$tool_ceiling" import -window "$box" "$shot_dir/no-sprites-box.png" 2>/dev/null ||
    fail "no picture of the box"
step="SIGTERM at the box"
signal_game TERM
[ "$status" = 1 ] || fail "status $status after SIGTERM, not the fatal 1"
expect_no_box
[ "$(cat "$work/start/keep.rec")" = "$recording" ] || fail "the earlier recording changed"
[ "$(ls -A "$work/start")" = "keep.rec" ] || fail "it left $(ls -A "$work/start")"
rm "$work/start/keep.rec"

# --- 3: a FIFO as window.conf, user-dirs.dirs linked to /dev/zero -------------------------------
step="odd settings files"
mkfifo "$conf"
ln -s /dev/zero "$HOME/.config/user-dirs.dirs"
start_game odd-settings "$work/start" --data "$data" --record "$work/odd-settings.rec"
wait_for_window
grep -q "window.conf is not a regular file; it is passed over" "$shot_dir/odd-settings.err" ||
    fail "no word of the odd window.conf"
wait_for_play "$work/odd-settings.rec"           # after the opening and the intro
rss_before=$(ps -o rss= -p "$game_pid")
step="F12 with user-dirs.dirs linked to /dev/zero"
key F12
said() { [ -s "$shot_dir/odd-settings.out" ]; }
wait_for said || fail "F12 said nothing"
shot=$(head -n1 "$shot_dir/odd-settings.out")
case "$shot" in "$HOME/.local/share/skyrake/screenshots/skyrake-"*.png) ;;
    *) fail "F12 said '$shot', not the data directory's screenshots folder" ;; esac
[ -s "$shot" ] || fail "F12 named $shot, which is not there"
sleep 1
alive
rss_after=$(ps -o rss= -p "$game_pid")
echo "memory: ${rss_before} kB before F12, ${rss_after} kB after" >"$shot_dir/memory.txt"
[ "$rss_after" -lt $((rss_before + 65536)) ] ||
    fail "the memory grew from ${rss_before} kB to ${rss_after} kB at F12"
wait_for_window
close_game
[ "$status" = 0 ] || fail "status $status after the close, not 0"
rm -f "$conf" "$HOME/.config/user-dirs.dirs" "$work/start"/skyrake-*.png

# --- 4: a full Pictures directory ---------------------------------------------------------------
step="a full Pictures directory"
pictures="$HOME/Pictures"
mkdir -p "$pictures"
wrapper=()
if mount -t tmpfs -o size=4k skyrake-test "$pictures" 2>/dev/null; then
    mounted=$pictures
    head -c 4096 /dev/zero >"$pictures/.filler" 2>/dev/null
    echo "full disk: tmpfs" >"$shot_dir/full-disk.txt"
else
    wrapper=(prlimit --fsize=1024 --)
    echo "full disk: file size limit" >"$shot_dir/full-disk.txt"
fi
game_run=("${wrapper[@]}" "$game")
start_game full-pictures "$work/start" --data "$data" --record "$work/full-pictures.rec"
wait_for_window
wait_for_play "$work/full-pictures.rec"
key F12
key shift+F12
both_refused() { [ "$(grep -c "cannot write a screenshot" "$shot_dir/full-pictures.err")" -ge 2 ]; }
wait_for both_refused
[ "$(grep -c "cannot write a screenshot into $pictures" "$shot_dir/full-pictures.err")" = 2 ] ||
    fail "the two screenshots were not both refused"
[ -z "$(ls "$pictures")" ] || fail "a part of a screenshot is left: $(ls "$pictures")"
[ -s "$shot_dir/full-pictures.out" ] && fail "a screenshot's path was printed"
close_game
[ "$status" = 3 ] || fail "status $status after lost screenshots, not 3"
echo "faults test passed"
