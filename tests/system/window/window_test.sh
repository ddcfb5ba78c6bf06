#!/usr/bin/env bash
# window_test.sh -- the window beyond the original under a real X server: command line, scalings,
# fullscreen, screenshots, the settings file and the window's class
#
#   window_test.sh GAME DATA TINY_WM BARS VERSION SHOTS ICON
#
# First the command line's answers (--help, --version, bad options: status 2 and one line).
# Then Xvfb on a display of its own choosing with a tiny window manager (fullscreen needs one,
# as on any desktop), and the game in it with a home of its own:
#   0. the window keys at once: F12 under the opening picture saves it and the window says so
#      (the note), F11 during the intro goes fullscreen at once and the picture fills it.
#   1. --window 900x500, started elsewhere with a wrong --data before the right one: the
#      window's class and icon (the icon tool's picture, ICON); each scaling's black bars
#      (stretch, aspect, integer, sharp), switched with F10; F11 and Alt+Enter into fullscreen and back, by the window's geometry;
#      F12 and Shift+F12 pictures in ~/Pictures; closed while fullscreen in the aspect
#      scaling, which window.conf then holds.
#   2. no options: fullscreen and aspect again from window.conf, F11 back to 900 x 500; then
#      options that win over the file.
#   3. a window.conf that does not read as settings: a warning and a note in the window, the
#      first window's size (twice 320 x 200 on this 1280 x 1024 screen), centred, and the file
#      left byte for byte; no Pictures directory: F12 writes into
#      ~/.local/share/skyrake/screenshots, never the directory the game was started from, and
#      the note names the file for about two seconds. Then --window 1x1 and 16384x16384 open
#      at 320 x 200 and at the screen's size, each saying so in one line, and are remembered so.
#   4. --play of a short recording: the game closes its window itself when the recording ends.
# Screenshots of the window and the game's output are kept in SHOTS. Every step has a
# deadline; the first failing one ends the test with its name and its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") data=$(realpath "$2") tiny_wm=$(realpath "$3") bars=$(realpath "$4")
version=$5 shot_dir=$(realpath -m "$6") icon=$(realpath "$7")

step="start"
xvfb_pid="" wm_pid="" game_pid="" win=""
work=$(mktemp -d)

fail() {
    echo "window test FAILED at step '$step': $*" >&2
    for log in "$shot_dir"/game-*.err; do
        [ -s "$log" ] && { echo "--- $log:" >&2; cat "$log" >&2; }
    done
    exit 1
}
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill -TERM "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool xwininfo xprop import; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh test installs it)"
done
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

# A home of the test's own: the settings file and the pictures go there, not into the user's.
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_PICTURES_DIR XDG_DATA_HOME
mkdir -p "$HOME/Pictures" "$work/start"
conf="$HOME/.config/skyrake/window.conf"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# --- the command line ----------------------------------------------------------------------------
# Runs the game with these words and no display (none is needed); sets status, out and err.
run_words() {
    timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" "$@" \
        >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

step="--help"
run_words --help
[ "$status" = 0 ] || fail "--help ended with status $status"
case "$out" in "usage: skyrake "*) ;; *) fail "--help does not start with the usage: $out" ;; esac
for word in --data --window --fullscreen --scale --record --play F10 F11 F12 window.conf \
            "[keys]" "up=Up, W" "fire=Left Ctrl, Right Ctrl, Space" "Exit status: 0" "; 1 when" \
            "2 for a"; do
    case "$out" in *"$word"*) ;; *) fail "--help says nothing of $word" ;; esac
done
run_words --data /usr/share/skyrake --help
[ "$status" = 0 ] || fail "--help after the launcher's --data ended with status $status"

step="--version"
run_words --version
[ "$status" = 0 ] && [ "$out" = "skyrake $version" ] && [ -z "$err" ] ||
    fail "--version: status $status, said '$out' (wanted 'skyrake $version'), '$err'"

step="bad command lines"
for words in "--fast" "stray" "--window" "--window 0x200" "--window 640" "--scale wide" \
             "--fullscreen=yes" "--record a --play b" "--data $work/nonexistent" \
             "--play $work/nonexistent.keys" "--record $work/nonexistent/rec.keys"; do
    # shellcheck disable=SC2086
    run_words $words
    [ "$status" = 2 ] || fail "'skyrake $words' ended with status $status, not 2"
    [ -z "$out" ] || fail "'skyrake $words' printed on standard output: $out"
    [ -n "$err" ] && [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] ||
        fail "'skyrake $words' did not say why in one line: '$err'"
    case "$err" in "skyrake: "*) ;; *) fail "'skyrake $words' said: $err" ;; esac
done
[ ! -e "$conf" ] || fail "a bad command line wrote $conf"

# --- the X server and its window manager --------------------------------------------------------
step="X server"
start_xvfb
"$tiny_wm" run >"$work/wm.out" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
    grep -q ready "$work/wm.out" 2>/dev/null && break
    sleep 0.1
done
grep -q ready "$work/wm.out" || fail "the window manager did not start: $(cat "$work/wm.out")"

x() { timeout 10 xdotool "$@"; }

# Starts the game from directory DIR with the other words; RUN names its logs.
run=0
start_game() {
    local dir=$1
    shift
    run=$((run + 1))
    (cd "$dir" && exec "$game" "$@") >"$shot_dir/game-$run.out" 2>"$shot_dir/game-$run.err" &
    game_pid=$!
    wait_for_window
}
alive() {
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "the game ended by itself, status $?"; }
}
# Closes the window as its close button does; the game must end with status 0.
close_game() {
    timeout 10 "$tiny_wm" close "$win" || fail "could not send WM_DELETE_WINDOW"
    for _ in $(seq 100); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game still runs 5 s after WM_DELETE_WINDOW"
    wait "$game_pid"
    local status=$?
    game_pid=""
    [ "$status" = 0 ] || fail "the game ended with status $status after WM_DELETE_WINDOW"
}
geometry() {
    local info
    info=$(timeout 10 xwininfo -id "$win") || fail "xwininfo failed"
    geo_w=$(sed -n 's/^ *Width: //p' <<<"$info")
    geo_h=$(sed -n 's/^ *Height: //p' <<<"$info")
}
# Waits for the window to be W x H.
expect_size() {
    for _ in $(seq 50); do
        geometry
        [ "$geo_w" = "$1" ] && [ "$geo_h" = "$2" ] && return 0
        sleep 0.1
    done
    fail "the window is $geo_w x $geo_h, not $1 x $2"
}
# Waits for screenshot NAME of the window to have these black bars: left right top bottom.
shots=0
expect_bars() {
    local name=$1 want="left=$2 right=$3 top=$4 bottom=$5" facts="" i
    for i in $(seq 40); do
        shots=$((shots + 1))
        local file="$shot_dir/$shots-$name.png"
        timeout 10 import -window "$win" "$file" 2>>"$work/import.log" ||
            fail "no screenshot $name: $(tail -n2 "$work/import.log")"
        facts=$("$bars" "$file") || fail "cannot read screenshot $name"
        case "$facts" in *" $want") return 0 ;; esac
        alive
        sleep 0.15
    done
    fail "$name: the window shows $facts, wanted $want"
}
key() { x key --window "$win" "$@" || fail "xdotool key $* failed"; }
# Waits up to 2 s for line N of the game's standard output; sets said.
said_line() {
    local n=$1
    for _ in $(seq 40); do [ "$(wc -l <"$shot_dir/game-$run.out")" -ge "$n" ] && break; sleep 0.05; done
    said=$(sed -n "${n}p" "$shot_dir/game-$run.out")
}
# Screenshot NAME of the window, and the note in it: sets note_rows and note_ink.
look_note() {
    shots=$((shots + 1))
    local file="$shot_dir/$shots-$1.png"
    timeout 10 import -window "$win" "$file" 2>>"$work/import.log" ||
        fail "no screenshot $1: $(tail -n2 "$work/import.log")"
    eval "$("$bars" note "$file")" || fail "cannot read screenshot $1"
}
ms() { date +%s%3N; }

# --- run 0: the window keys at once, while the game draws without reading its queue -----------
step="F12 under the opening picture"
started=$(ms)
start_game "$work/start" --data "$data" --window 900x500 --windowed --scale stretch
x windowfocus --sync "$win" || fail "cannot focus the window"
key F12
said_line 1
[ $(( $(ms) - started )) -lt 2500 ] ||
    fail "the picture came $(( $(ms) - started )) ms after the start, not under the opening picture"
case "$said" in "$HOME/Pictures/skyrake-"*.png) ;; *) fail "F12 said '$said'" ;; esac
facts=$("$bars" "$said") || fail "cannot read $said"
case "$facts" in "width=320 height=200 palette=256 "*) ;; *) fail "the view's picture: $facts" ;; esac
cp "$said" "$shot_dir/F12-opening.png"
look_note note-opening
[ "$note_rows" -ge 16 ] && [ "$note_ink" -ge 30 ] ||
    fail "the window does not say where the picture went (band $note_rows rows, $note_ink letter pixels)"

step="F11 during the intro"
pressed=$(ms)
key F11
expect_size 1280 1024
took=$(( $(ms) - pressed ))
[ "$took" -le 1000 ] || fail "fullscreen came $took ms after F11"
[ $(( $(ms) - started )) -lt 4500 ] ||
    fail "fullscreen came $(( $(ms) - started )) ms after the start: not during the intro"
expect_bars intro-fullscreen 0 0 0 0
key F11
expect_size 900 500
alive
close_game

# --- run 1: the scalings, fullscreen, screenshots -----------------------------------------------
step="start with --window 900x500"
start_game "$work/start" --data "$work/nonexistent" --data "$data" --window 900x500
x windowfocus --sync "$win" || fail "cannot focus the window"
expect_size 900 500

step="the window's class"
class=$(timeout 10 xprop -id "$win" WM_CLASS) || fail "xprop failed"
[ "$class" = 'WM_CLASS(STRING) = "org.skyrake.SkyRake", "org.skyrake.SkyRake"' ] ||
    fail "the window's class is $class"

step="the window's icon"
shown_icon=$(timeout 10 xprop -id "$win" -notype 32c _NET_WM_ICON) || fail "xprop failed"
want_icon=$("$bars" icon "$icon") || fail "cannot read $icon"
[ "$shown_icon" = "_NET_WM_ICON = $want_icon" ] ||
    fail "the window's icon is not $icon: $(head -c 120 <<<"$shown_icon")..."

step="stretch"
expect_bars stretch 0 0 0 0
step="F10: aspect"
key F10
expect_bars aspect 117 117 0 0
step="F10: integer"
key F10
expect_bars integer 130 130 50 50

step="F11: fullscreen"
key F11
expect_size 1280 1024
expect_bars integer-fullscreen 0 0 112 112
step="F11: back"
key F11
expect_size 900 500
expect_bars integer-back 130 130 50 50
step="Alt+Enter: fullscreen"
key alt+Return
expect_size 1280 1024
step="Alt+Enter: back"
key alt+Return
expect_size 900 500

step="F10: sharp"
key F10
expect_bars sharp 117 117 0 0
step="F10: stretch again"
key F10
expect_bars stretch-again 0 0 0 0

step="F12: the view"
key F12
said_line 1
view_shot=$said
case "$view_shot" in "$HOME/Pictures/skyrake-"*.png) ;; *) fail "F12 said '$view_shot'" ;; esac
[ -f "$view_shot" ] || fail "F12 named $view_shot, which is not there"
facts=$("$bars" "$view_shot") || fail "cannot read $view_shot"
case "$facts" in "width=320 height=200 palette=256 "*) ;; *) fail "the view's picture: $facts" ;; esac
cp "$view_shot" "$shot_dir/F12.png"

step="Shift+F12: the window"
key shift+F12
said_line 2
window_shot=$said
case "$window_shot" in "$HOME/Pictures/skyrake-"*-window.png) ;; *) fail "Shift+F12 said '$window_shot'" ;; esac
facts=$("$bars" "$window_shot") || fail "cannot read $window_shot"
case "$facts" in "width=900 height=500 palette=0 left=0 right=0 top=0 bottom=0") ;;
    *) fail "the window's picture: $facts" ;; esac
cp "$window_shot" "$shot_dir/shift-F12.png"

step="closed fullscreen in aspect"
key F10
expect_bars aspect-before-close 117 117 0 0
key F11
expect_size 1280 1024
expect_bars aspect-fullscreen 0 0 32 32
alive
close_game
[ -f "$conf" ] || fail "no $conf after the game ended"
cp "$conf" "$shot_dir/window-1.conf"
grep -qx 'width=900' "$conf" && grep -qx 'height=500' "$conf" && grep -qx 'fullscreen=1' "$conf" &&
    grep -qx 'scale=aspect' "$conf" || fail "window.conf holds: $(cat "$conf")"

# --- run 2: remembered, and options over it -----------------------------------------------------
step="remembered: fullscreen, aspect"
start_game "$data"
expect_size 1280 1024
expect_bars remembered 0 0 32 32
step="remembered: the size out of fullscreen"
x windowfocus --sync "$win" || true
key F11
expect_size 900 500
expect_bars remembered-windowed 117 117 0 0
close_game

step="options win over window.conf"
start_game "$data" --windowed --scale integer --window 700x450
expect_size 700 450
expect_bars options 30 30 25 25
close_game
grep -qx 'width=700' "$conf" && grep -qx 'height=450' "$conf" && grep -qx 'fullscreen=0' "$conf" &&
    grep -qx 'scale=integer' "$conf" || fail "window.conf holds: $(cat "$conf")"

# --- run 3: a damaged window.conf, no Pictures directory ----------------------------------------
step="a window.conf that does not read as settings"
printf '# mine\nwidth=700\nheight=lots\n[keys]\nfire = Return\n' >"$conf"
cp "$conf" "$work/players.conf"
rm -rf "$HOME/Pictures"
start_game "$work/start" --data "$data"
for _ in $(seq 50); do [ -s "$shot_dir/game-$run.err" ] && break; sleep 0.1; done
said="warning: $conf does not read as settings (line 3: bad value for height)"
grep -qF "$said; it is passed over and left as it is" "$shot_dir/game-$run.err" ||
    fail "no warning of the file: $(cat "$shot_dir/game-$run.err")"
look_note note-settings
[ "$note_rows" -ge 16 ] && [ "$note_ink" -ge 30 ] ||
    fail "the window does not say so (band $note_rows rows, $note_ink letter pixels)"

step="the first window's size"
expect_size 640 400
info=$(timeout 10 xwininfo -id "$win") || fail "xwininfo failed"
at_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
at_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
[ "$at_x" = 320 ] && [ "$at_y" = 312 ] || fail "the first window is at $at_x,$at_y, not centred at 320,312"
expect_bars damaged 0 0 0 0

step="F12 without a Pictures directory"
x windowfocus --sync "$win" || true
# The intro is over: the note is measured against a picture that moves.
sleep 5
key F12
said_line 1
shot=$said
case "$shot" in "$HOME/.local/share/skyrake/screenshots/skyrake-"*.png) ;;
    *) fail "F12 said '$shot', not the data directory's screenshots folder" ;; esac
[ -f "$shot" ] || fail "F12 named $shot, which is not there"
ls "$work/start"/*.png >/dev/null 2>&1 && fail "a screenshot went into the directory the game was started from"
look_note note-fallback
[ "$note_rows" -ge 16 ] && [ "$note_ink" -ge 30 ] ||
    fail "the window does not say where the picture went (band $note_rows rows, $note_ink letter pixels)"
sleep 2.5
look_note note-gone
[ "$note_rows" -lt 16 ] || [ "$note_ink" -lt 30 ] ||
    fail "the note still shows 2.5 s later (band $note_rows rows, $note_ink letter pixels)"
alive
close_game
step="the file that did not read, after the game"
cmp -s "$conf" "$work/players.conf" || fail "the file was written over: $(cat "$conf")"
[ "$(grep -c 'warning: .*does not read as settings' "$shot_dir/game-$run.err")" = 1 ] ||
    fail "not said once: $(cat "$shot_dir/game-$run.err")"

step="--window 1x1 and 16384x16384"
rm -f "$conf"
for size in 1x1:320x200 16384x16384:1280x1024; do
    asked=${size%%:*} opened=${size#*:}
    start_game "$data" --window "$asked"
    expect_size "${opened%x*}" "${opened#*x}"
    said="skyrake: a ${asked/x/ x } window cannot be seen whole and grabbed on this"
    said+=" 1280 x 1024 desktop; it opens at ${opened/x/ x }"
    [ "$(cat "$shot_dir/game-$run.err")" = "$said" ] ||
        fail "--window $asked said: $(cat "$shot_dir/game-$run.err")"
    alive
    close_game
    grep -qx "width=${opened%x*}" "$conf" && grep -qx "height=${opened#*x}" "$conf" ||
        fail "--window $asked left window.conf holding: $(cat "$conf")"
done

# --- run 4: a recorded game played back ---------------------------------------------------------
step="--play: the window closes at the recording's end"
printf '# skyrake recording\n# seed 1000 frame_rate 70 pose_divisor 2\n3 up right\n30 ctrl\n40 none\n# end 60\n' \
    >"$work/game.rec"
start_game "$data" --play "$work/game.rec"
# The opening picture, the intro and 60 ticks take some 7 s at the game's own pace.
for _ in $(seq 300); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null &&
    fail "the window is still open 30 s after the game began to play a recording of 60 ticks"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" = 0 ] || fail "the game ended with status $status after playing the recording"

echo "window beyond test passed; screenshots in $shot_dir"
exit 0
