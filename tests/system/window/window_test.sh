#!/usr/bin/env bash
# window_test.sh -- the window beyond the original under a real X server: command line, scalings,
# fullscreen, screenshots, the settings file and the window's class
#
#   window_test.sh GAME DATA TINY_WM BARS VERSION SHOTS ICON RUNNER LOOK
#
# First the command line's answers (--help, --version, bad options: status 2 and one line).
# Then Xvfb on a display of its own choosing with a tiny window manager (fullscreen needs one,
# as on any desktop), and the game in it with a home of its own:
#   0. the window keys at once: F12 under the opening picture saves it (the picture is the
#      headless runner's, RUNNER, as LOOK compares them) and the window says so (the note), F11
#      during the intro goes fullscreen before the game plays (by when the window manager made
#      it so, and when the game's recording began) and the picture fills it.
#   1. --window 900x500, started elsewhere with a wrong --data before the right one: the
#      window's class and icon (the icon tool's picture, ICON); each scaling's black bars
#      (stretch, aspect, integer, sharp), switched with F10; F11 and Alt+Enter into fullscreen
#      and back, by the window's geometry;
#      F12, Shift+F12 and Right Shift+F12 pictures in ~/Pictures; closed while fullscreen in the
#      aspect scaling, which window.conf then holds.
#   2. no options: fullscreen and aspect again from window.conf, F11 back to 900 x 500; then
#      options that win over the file.
#   3. a window.conf that does not read as settings: a warning and a note in the window, the
#      first window's size (twice 320 x 200 on this 1280 x 1024 screen), centred, and the file
#      left byte for byte; no Pictures directory: F12 writes into
#      ~/.local/share/skyrake/screenshots, never the directory the game was started from, and
#      the note names the file, then goes. Then --window 1x1 and 16384x16384 open at 320 x 200
#      and at the screen's size, each saying so in one line, and are remembered so.
#   4. --watch of a short recording: the game closes its window itself when the recording ends
#      (--play holds its end for the player: viewer_test.sh).
# Screenshots of the window and the game's output are kept in SHOTS. Every step waits for what
# it needs to see (tests/common/xvfb.sh); the first failing one ends the test with its name and
# its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") data=$(realpath "$2") tiny_wm=$(realpath "$3") bars=$(realpath "$4")
version=$5 shot_dir=$(realpath -m "$6") icon=$(realpath "$7") runner=$(realpath "$8")
look=$(realpath "$9")
check_name="window test"
kit_start
log_globs=("$shot_dir/game-*.err")

need_tools test Xvfb xdotool xwininfo xprop import
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

private_home first
mkdir -p "$HOME/Pictures" "$work/start"
lsan_suppressions "$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

# --- the command line ----------------------------------------------------------------------------
# Runs the game with these words and no display (none is needed); sets status, out and err.
run_words() { run_without_display "$work" "$@"; }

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
# From here on not a first start (which shows the controls on a card over the opening picture).
mkdir -p "$(dirname "$conf")" && : >"$conf"

# --- the X server and its window manager --------------------------------------------------------
step="X server"
start_xvfb
start_wm "$tiny_wm"

step="references"
make_references

# Starts the game from directory DIR with the other words; RUN names its logs.
run=0
start() {
    local dir=$1
    shift
    run=$((run + 1))
    start_game "game-$run" "$dir" "$@"
    wait_for_window
}
# Closes the window as its close button does; the game must end with status 0.
close_well() {
    close_game
    [ "$status" = 0 ] || fail "the game ended with status $status after WM_DELETE_WINDOW"
}
geometry() {
    local info
    info=$(timeout "$tool_ceiling" xwininfo -id "$win") || fail "xwininfo failed"
    geo_w=$(sed -n 's/^ *Width: //p' <<<"$info")
    geo_h=$(sed -n 's/^ *Height: //p' <<<"$info")
}
# Waits for the window to be W x H.
expect_size() {
    sized() { geometry; [ "$geo_w" = "$1" ] && [ "$geo_h" = "$2" ]; }
    wait_for sized "$1" "$2" || fail "the window is $geo_w x $geo_h, not $1 x $2"
}
# Screenshot NAME of the window; prints its file.
shot_count=0
window_shot() {
    shot_count=$((shot_count + 1))
    local file="$shot_dir/$shot_count-$1.png"
    timeout "$tool_ceiling" import -window "$win" "$file" 2>>"$work/import.log" ||
        fail "no screenshot $1: $(tail -n2 "$work/import.log")"
    shot_file=$file
}
# Waits for screenshot NAME of the window to have these black bars: left right top bottom.
expect_bars() {
    local name=$1 want="left=$2 right=$3 top=$4 bottom=$5" facts=""
    barred() {
        window_shot "$name"
        facts=$("$bars" "$shot_file") || fail "cannot read screenshot $name"
        case "$facts" in *" $want") return 0 ;; esac
        return 1
    }
    wait_for barred || fail "$name: the window shows $facts, wanted $want"
}
key() { x key --window "$win" "$@" || fail "xdotool key $* failed"; }
# Waits for line N of the game's standard output; sets said.
said_line() {
    has_lines() { [ "$(wc -l <"$shot_dir/game-$run.out")" -ge "$1" ]; }
    wait_for has_lines "$1" || fail "the game never said line $1 of its output"
    said=$(sed -n "$1p" "$shot_dir/game-$run.out")
}
# Screenshot NAME of the window, and the note in it: sets note_rows and note_ink, and LOOK's
# facts (opening: how much of it is the opening picture).
look_note() {
    window_shot "$1"
    eval "$("$bars" note "$shot_file")" || fail "cannot read screenshot $1"
    eval "$(look_tool facts "$data" "$opening_ref" "$shot_file")" || fail "cannot read screenshot $1"
}
note_shows() { [ "$note_rows" -ge 16 ] && [ "$note_ink" -ge 30 ]; }
# f12_with_note NAME N: presses F12 and takes screenshots NAME-... for as long as the note's 2 s
# from the press last; sets noted (1: one showed the note), first_opening (the first
# screenshot's match with the opening picture), and said (line N of the game's output, where
# the picture went).
f12_with_note() {
    local pressed k=0 t
    pressed=$(ms)
    key F12
    noted=0 first_opening=""
    while :; do
        k=$((k + 1))
        t=$(ms)
        look_note "$1-$k"
        [ -n "$first_opening" ] || first_opening=$opening
        if note_shows; then noted=1; break; fi
        [ $((t - pressed)) -lt 2000 ] || break
    done
    said_line "$2"
}
# The picture F12 saved: 320 x 200 in the game's palette.
expect_view_picture() {
    local facts
    facts=$("$bars" "$1") || fail "cannot read $1"
    case "$facts" in "width=320 height=200 palette=256 "*) ;; *) fail "the view's picture: $facts" ;; esac
}

# --- run 0: the window keys at once, while the game draws without reading its queue -----------
# The opening picture shows for 1.6 s and the intro for 3.5 s. A start in which the check came
# too late for one of them (by what the window showed, or because the game had begun to play:
# its recording was there) proves nothing: it is ended and the game started again, at most
# five times. A start that proves the fault fails.
run0() {
    local rec="$work/run0.rec"
    rm -f "$rec"
    step="start under the opening picture"
    start "$work/start" --data "$data" --window 900x500 --windowed --scale stretch --record "$rec"
    x windowfocus --sync "$win" || fail "cannot focus the window"
    see_opening || { why="the screenshots came too late for the opening picture"; return 1; }

    step="F12 under the opening picture"
    f12_with_note note-opening 1
    case "$said" in "$HOME/Pictures/skyrake-"*.png) ;; *) fail "F12 said '$said'" ;; esac
    expect_view_picture "$said"
    cp "$said" "$shot_dir/F12-opening.png"
    eval "$(look_tool differ "$said" "$opening_ref")" || fail "cannot compare $said"
    if [ "$differ" -gt 10 ]; then
        [ "$first_opening" -ge 900 ] &&
            fail "F12 under the opening picture saved another picture ($differ per mille differ from it)"
        why="F12 came after the opening picture"
        return 1
    fi
    [ "$noted" = 1 ] || { why="no screenshot in the 2 s after F12 showed the note"; return 1; }

    step="F11 during the intro"
    intro_shows() { look_note intro; [ "$opening" -lt 500 ] && [ "$sheet" -ge 700 ]; }
    wait_for intro_shows || fail "the level never followed the opening picture"
    [ -e "$rec" ] && { why="the game played before F11 was pressed"; return 1; }
    key F11
    expect_size 1280 1024
    # The game puts its recording in place as it begins to play: the window manager must have
    # made the window fullscreen before then (its line says when; 50 ms is more than the
    # clocks of the two can be apart).
    local granted placed
    granted=$(awk '$1 == "fullscreen" && $2 == "on" { t = $3 } END { print t }' "$work/wm.out")
    if [ -e "$rec" ]; then
        placed=$(stat -c %.9Z "$rec" | tr -d .)
        [ "$granted" -lt $((placed - 50000000)) ] ||
            { why="fullscreen came only as the game began to play"; return 1; }
    fi
    expect_bars intro-fullscreen 0 0 0 0
    key F11
    expect_size 900 500
    alive
    close_well
}
for try in 1 2 3 4 5; do
    why=""
    run0 && break
    again "start $try: $why"
done
[ -z "$why" ] || fail "in five starts, each time: $why"

# --- run 1: the scalings, fullscreen, screenshots -----------------------------------------------
step="start with --window 900x500"
start "$work/start" --data "$work/nonexistent" --data "$data" --window 900x500
x windowfocus --sync "$win" || fail "cannot focus the window"
expect_size 900 500

step="the window's class"
class=$(timeout "$tool_ceiling" xprop -id "$win" WM_CLASS) || fail "xprop failed"
[ "$class" = 'WM_CLASS(STRING) = "org.skyrake.SkyRake", "org.skyrake.SkyRake"' ] ||
    fail "the window's class is $class"

step="the window's icon"
shown_icon=$(timeout "$tool_ceiling" xprop -id "$win" -notype 32c _NET_WM_ICON) || fail "xprop failed"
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
expect_view_picture "$view_shot"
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

step="Right Shift+F12: the window too"
# Through XTEST, as a keyboard gives them: a key sent to the window carries only "a Shift" in
# its state, not which. (SDL's X11 driver then reports both Shifts down; which Shift alone is
# told apart in tests/platform/sdl/screenshot_test.cpp.)
x windowfocus --sync "$win" || fail "cannot focus the window"
x keydown Shift_R && x key F12 && x keyup Shift_R || fail "xdotool could not press Right Shift+F12"
said_line 3
case "$said" in "$HOME/Pictures/skyrake-"*-window.png) ;; *) fail "Right Shift+F12 said '$said'" ;; esac
facts=$("$bars" "$said") || fail "cannot read $said"
case "$facts" in "width=900 height=500 palette=0 "*) ;; *) fail "the window's picture: $facts" ;; esac

step="closed fullscreen in aspect"
key F10
expect_bars aspect-before-close 117 117 0 0
key F11
expect_size 1280 1024
expect_bars aspect-fullscreen 0 0 32 32
alive
close_well
[ -f "$conf" ] || fail "no $conf after the game ended"
cp "$conf" "$shot_dir/window-1.conf"
grep -qx 'width=900' "$conf" && grep -qx 'height=500' "$conf" && grep -qx 'fullscreen=1' "$conf" &&
    grep -qx 'scale=aspect' "$conf" || fail "window.conf holds: $(cat "$conf")"

# --- run 2: remembered, and options over it -----------------------------------------------------
step="remembered: fullscreen, aspect"
start "$data"
expect_size 1280 1024
expect_bars remembered 0 0 32 32
step="remembered: the size out of fullscreen"
x windowfocus --sync "$win" || true
key F11
expect_size 900 500
expect_bars remembered-windowed 117 117 0 0
close_well

step="options win over window.conf"
start "$data" --windowed --scale integer --window 700x450
expect_size 700 450
expect_bars options 30 30 25 25
close_well
grep -qx 'width=700' "$conf" && grep -qx 'height=450' "$conf" && grep -qx 'fullscreen=0' "$conf" &&
    grep -qx 'scale=integer' "$conf" || fail "window.conf holds: $(cat "$conf")"

# --- run 3: a damaged window.conf, no Pictures directory ----------------------------------------
step="a window.conf that does not read as settings"
printf '# mine\nwidth=700\nheight=lots\n[keys]\nfire = Return\n' >"$conf"
cp "$conf" "$work/players.conf"
rm -rf "$HOME/Pictures"
start "$work/start" --data "$data" --record "$work/run3.rec"
said="warning: $conf does not read as settings (line 3: bad value for height)"
warned() { grep -qF "$said; it is passed over and left as it is" "$shot_dir/game-$run.err"; }
wait_for warned || fail "no warning of the file: $(cat "$shot_dir/game-$run.err")"
# The note says so for 8 s from the window's first picture.
settings_noted() { look_note note-settings; note_shows; }
wait_for settings_noted ||
    fail "the window does not say so (band $note_rows rows, $note_ink letter pixels)"

step="the first window's size"
expect_size 640 400
info=$(timeout "$tool_ceiling" xwininfo -id "$win") || fail "xwininfo failed"
at_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
at_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
[ "$at_x" = 320 ] && [ "$at_y" = 312 ] || fail "the first window is at $at_x,$at_y, not centred at 320,312"
expect_bars damaged 0 0 0 0

step="F12 without a Pictures directory"
x windowfocus --sync "$win" || true
# The intro is over: the note is measured against a picture that moves.
wait_for_play "$work/run3.rec"
# A screenshot of the note needs to come within its 2 s: if none did, F12 again.
for n in 1 2 3 4 5; do
    f12_with_note note-fallback "$n"
    [ "$noted" = 1 ] && break
done
shot=$said
case "$shot" in "$HOME/.local/share/skyrake/screenshots/skyrake-"*.png) ;;
    *) fail "F12 said '$shot', not the data directory's screenshots folder" ;; esac
[ -f "$shot" ] || fail "F12 named $shot, which is not there"
ls "$work/start"/*.png >/dev/null 2>&1 && fail "a screenshot went into the directory the game was started from"
[ "$noted" = 1 ] ||
    fail "the window does not say where the picture went (band $note_rows rows, $note_ink letter pixels)"
note_gone() { look_note note-gone; ! note_shows; }
wait_for note_gone || fail "the note still shows $wait_ceiling s later (band $note_rows rows, $note_ink letter pixels)"
alive
close_well
step="the file that did not read, after the game"
cmp -s "$conf" "$work/players.conf" || fail "the file was written over: $(cat "$conf")"
[ "$(grep -c 'warning: .*does not read as settings' "$shot_dir/game-$run.err")" = 1 ] ||
    fail "not said once: $(cat "$shot_dir/game-$run.err")"

step="--window 1x1 and 16384x16384"
rm -f "$conf"
for size in 1x1:320x200 16384x16384:1280x1024; do
    asked=${size%%:*} opened=${size#*:}
    start "$data" --window "$asked"
    expect_size "${opened%x*}" "${opened#*x}"
    said="skyrake: a ${asked/x/ x } window cannot be seen whole and grabbed on this"
    said+=" 1280 x 1024 desktop; it opens at ${opened/x/ x }"
    [ "$(cat "$shot_dir/game-$run.err")" = "$said" ] ||
        fail "--window $asked said: $(cat "$shot_dir/game-$run.err")"
    alive
    close_well
    grep -qx "width=${opened%x*}" "$conf" && grep -qx "height=${opened#*x}" "$conf" ||
        fail "--window $asked left window.conf holding: $(cat "$conf")"
done

# --- run 4: a recorded game played back ---------------------------------------------------------
step="--watch: the window closes at the recording's end"
printf '# skyrake recording\n# seed 1000 frame_rate 70 pose_divisor 2\n3 up right\n30 ctrl\n40 none\n# end 60\n' \
    >"$work/game.rec"
start "$data" --watch "$work/game.rec"
# The opening picture, the intro and 60 ticks take some 7 s at the game's own pace.
wait_end "it began to play a recording of 60 ticks"
[ "$status" = 0 ] || fail "the game ended with status $status after playing the recording"

echo "window beyond test passed; screenshots in $shot_dir"
exit 0
