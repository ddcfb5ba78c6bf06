#!/usr/bin/env bash
# wine_test.sh -- the Windows game under Wine on a real X server: its window, icon and pictures,
# real keys, the close button, the fatal-error box, the release zip and the console
#
#   wine_test.sh WINE_RUN PREFIX GAME RUNNER DATA LOOK HOST_TESTS CPACK_CONFIG ICON SHOTS
#
# WINE_RUN PREFIX is how a Windows program runs here (platform/sdl/windows/wine-run.sh and its
# prefix); GAME and RUNNER are skyrake.exe and skyrake-run.exe, DATA the build's data, LOOK the
# screenshot reader (tests/system/e2e/look.cpp, built for Windows), HOST_TESTS the Windows host
# tests, CPACK_CONFIG the build's CPackConfig.cmake, ICON skyrake-mkicon's 32-pixel PNG. Starts
# Xvfb on a display of its own and, with every step under a deadline:
#   - the window's icon is the game's;
#   - the game's window shows the opening picture and then the level, each compared with the
#     headless runner's frame of the same present;
#   - real keys (XTEST) move the ship up and down, Ctrl fires, and the keys reach the game's
#     recording; the window's close button ends the game with status 0, and the window's
#     settings are then in the user's application-data folder;
#   - without SR.LEV the game shows "SR.LEV not found." in a Windows message box and, once it is
#     closed, ends with status 1;
#   - the release zip holds no path of the build machine; unpacked under a folder named in
#     several scripts, it plays from any folder: the game shows the opening picture from the
#     data beside it and records into that folder, the runner finds that data too and writes
#     pictures there; without its SR.LEV the runner says so and where it looked, and plays
#     nothing else;
#   - --help and --version reach the console the game was started from.
# SHOTS keeps the screenshots and the game's recording (game.rec, which the cross-host check
# replays). The first failing step ends the test with its name and its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

wine_run=$1 prefix=$2 game=$3 runner=$4 data=$5 look=$6 host_tests=$7 cpack_config=$8
icon_png=$9 shot_dir=${10}

step="start"
xvfb_pid="" game_pid="" win=""
work=$(mktemp -d)

fail() {
    echo "Wine test FAILED at step '$step': $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool xprop import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh windows installs it)"
done
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

# A Windows program, bounded in time.
windows() { timeout 60 "$wine_run" "$prefix" "$@"; }
# What a Windows program writes to its standard output, its lines ended by \n alone (a text
# stream on Windows ends them with \r\n); its status is the program's.
windows_text() {
    local text status
    text=$(windows "$@")
    status=$?
    printf '%s\n' "${text//$'\r'/}"
    return "$status"
}
x() { timeout 10 xdotool "$@"; }
# The window's settings as the game keeps them: the user's roaming application-data folder of
# the prefix. Each run here starts without them.
settings="$prefix/drive_c/users/$(id -un)/AppData/Roaming/SkyRake"
rm -rf "$settings"

step="X server"
start_xvfb

alive() {
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "the game ended by itself, status $?"; }
}
# The window as the game made it, its frame drawn by Wine: 4-pixel borders and a caption of 19
# pixels above the client area (Wine's default look). The client area is what the game drew.
client_shot() {
    local full="$work/full.png"
    timeout 10 import -window "$win" "$full" 2>>"$work/import.log" ||
        fail "no screenshot $1: $(tail -n2 "$work/import.log")"
    local size w h
    size=$(identify -format '%w %h' "$full") || fail "cannot read screenshot $1"
    read -r w h <<<"$size"
    convert "$full" -crop "$((w - 8))x$((h - 27))+4+23" +repage "$shot_dir/$1.png" ||
        fail "cannot crop screenshot $1"
}
# Takes screenshot NAME and sets width height ship ship_x ship_y shots opening sheet margins,
# opening being the match with REFERENCE (per mille).
look() {
    client_shot "$1"
    local facts
    facts=$(windows_text "$look" facts "$data" "$2" "$shot_dir/$1.png") ||
        fail "cannot read screenshot $1"
    echo "$1: $facts" >>"$shot_dir/facts.txt"
    eval "$facts"
}
look_ship() {
    local try
    for try in 1 2 3 4 5 6; do
        look "$1" "$opening_ref"
        [ "$ship" -ge 20 ] && return 0
        sleep 0.05
    done
    fail "the ship is not to be seen in $1 ($ship pixels of its colours)"
}
# Clicks at X Y of the window (its frame included).
click() {
    x mousemove --window "$win" "$1" "$2" || fail "cannot move the pointer"
    x click 1 || fail "cannot click"
}
# Waits up to 15 s for the game to end; sets status.
wait_end() {
    local i
    for i in $(seq 150); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 15 s of $1"
    wait "$game_pid"
    status=$?
    game_pid=""
}
# The close button of Wine's caption, the rightmost one: its middle, from the window's size.
close_button() {
    local size w
    size=$(x getwindowgeometry "$win" | awk '/Geometry:/ {print $2}') || fail "no geometry"
    w=${size%x*}
    click $((w - 15)) 11
}

# --- the headless runner's frames ------------------------------------------------------------
step="reference frames"
opening_ref="$shot_dir/opening-reference.png"
level_ref="$shot_dir/level-reference.png"
windows "$runner" --ticks 1 --seed 1 --data "$data" --snap 1 "$opening_ref" --snap 2 "$level_ref" \
    >/dev/null 2>"$work/runner.log" || fail "skyrake-run.exe failed"

# --- the game and its window -----------------------------------------------------------------
step="window"
(cd "$data" && exec "$wine_run" "$prefix" "$game" --record "$shot_dir/game.rec") \
    >"$work/game-out.log" 2>"$work/game.log" &
game_pid=$!
wait_for_window

step="window icon"
# The icon Wine hands to X for the window (_NET_WM_ICON, 32 x 32) must be the game's own, as
# skyrake-mkicon drew it; pixels not fully opaque count as black on both sides.
x_icon=$(timeout 10 xprop -id "$win" -notype 32c _NET_WM_ICON 2>/dev/null) ||
    fail "the window has no _NET_WM_ICON"
awk -F' = ' '{print $2}' <<<"$x_icon" | tr ',' '\n' | awk '
    NR == 1 { w = $1 } NR == 2 { h = $1; print "P3"; print w, h; print 255 }
    NR > 2 && NR <= 2 + w * h {
        v = $1; a = int(v / 16777216) % 256
        if (a < 255) print 0, 0, 0; else print int(v / 65536) % 256, int(v / 256) % 256, v % 256
    }' >"$work/x-icon.ppm"
convert "$work/x-icon.ppm" "$shot_dir/window-icon.png" || fail "cannot read the window's icon"
convert "$icon_png" -channel A -threshold 99% +channel -background black -alpha remove \
    -alpha off "$work/own-icon.png" || fail "cannot read $icon_png"
differ_out=$(windows_text "$look" differ "$shot_dir/window-icon.png" "$work/own-icon.png") ||
    fail "cannot compare the icons"
eval "$differ_out"
[ "$differ" -le 10 ] || fail "the window's icon is not the game's ($differ per mille differ)"

step="opening picture"
seen=0
for i in $(seq 60); do
    look "opening-$i" "$opening_ref"
    if [ "$opening" -ge 900 ]; then seen=1; break; fi
    alive
    sleep 0.1
done
[ "$seen" = 1 ] || fail "the window never showed the opening picture (best match $opening per mille)"

step="level"
seen=0
for i in $(seq 100); do
    look "level-$i" "$level_ref"
    if [ "$opening" -ge 900 ]; then seen=1; break; fi
    alive
    sleep 0.1
done
[ "$seen" = 1 ] || fail "the window never showed the runner's level picture (match $opening per mille)"
# The intro flight lasts about 3.5 s; play begins after it.
sleep 4.5
alive

# --- real keys -----------------------------------------------------------------------------------
step="focus"
# A click into the window makes it Wine's active window; the left button is no key to the game.
click 200 120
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

step="fire"
x keydown Left || fail "xdotool keydown Left failed"
sleep 0.6
look before-fire "$opening_ref"
[ "$shots" -eq 0 ] || fail "shots fly before Ctrl is pressed ($shots pixels)"
x keydown Control_L || fail "xdotool keydown Control_L failed"
sleep 0.3
look fire "$opening_ref"
x keyup Control_L
x keyup Left
[ "$shots" -gt 0 ] || fail "holding Ctrl fired no shot"
alive

# --- the close button ----------------------------------------------------------------------------
step="close button"
close_button
wait_end "a click on the close button"
[ "$status" = 0 ] || fail "the game ended with status $status after its close button, not 0"
for keys in up down left ctrl; do
    grep -Eq "^[0-9]+ .*\\b$keys\\b" "$shot_dir/game.rec" ||
        fail "the recording holds no '$keys' line: the key did not reach the game"
done
grep -q '^# end [0-9]' "$shot_dir/game.rec" || fail "the recording has no end line"
grep -q '^width=' "$settings/window.conf" 2>/dev/null ||
    fail "no window settings in the application-data folder ($settings)"

# --- the fatal-error box -------------------------------------------------------------------------
step="missing SR.LEV"
mkdir -p "$work/empty"
# Wine names the text of every message box it shows on its trace channel.
(cd "$work/empty" && WINEDEBUG=trace+msgbox exec "$wine_run" "$prefix" "$game" --data "$work/empty") \
    >"$work/box-out.log" 2>"$work/box.log" &
game_pid=$!
win=""
for _ in $(seq 100); do
    win=$(xdotool search --name '^SkyRake$' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    alive
    sleep 0.1
done
[ -n "$win" ] || fail "no message box titled 'SkyRake' within 10 s"
timeout 10 import -window "$win" "$shot_dir/message-box.png" 2>/dev/null || true
grep -q 'msgbox:MSGBOX_OnInit L"SR.LEV not found."' "$work/box.log" ||
    fail "the message box does not say \"SR.LEV not found.\""
click 20 40
x key Return || fail "cannot press Return"
wait_end "closing the message box"
[ "$status" = 1 ] || fail "the game ended with status $status after its fatal error, not 1"

# --- the release zip -----------------------------------------------------------------------------
step="release zip"
cpack --config "$cpack_config" -B "$work/package" >"$work/cpack.log" 2>&1 || fail "cpack failed"
zip=$(ls "$work/package"/SkyRake-*-win64.zip 2>/dev/null | head -n1)
[ -n "$zip" ] || fail "cpack made no SkyRake-*-win64.zip"
# Unpacked under a folder whose name no ANSI code page holds, as a player's Downloads may be.
unpacked="$work/unpacked/José 日本 🎮"
mkdir -p "$unpacked" "$work/elsewhere"
(cd "$unpacked" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
folder=$(ls -d "$unpacked"/SkyRake-*-win64 2>/dev/null | head -n1)
[ -n "$folder" ] || fail "the zip holds no SkyRake-*-win64 folder"
for f in skyrake.exe skyrake-run.exe SR.LEV SR.BMP SR.PCX SR1.PCX README.txt LICENSE; do
    [ -f "$folder/$f" ] || fail "the zip lacks $f"
done
# The player's guide is read in Notepad: every line ends in CR LF, every byte is plain ASCII, and
# it is the guide, its version filled in.
guide=$folder/README.txt
LC_ALL=C grep -q -v $'\r$' "$guide" && fail "README.txt has a line that does not end in CR LF"
LC_ALL=C grep -q $'[^\t\r -~]' "$guide" && fail "README.txt holds a byte that is not plain ASCII"
[ "$(tail -c 2 "$guide" | od -An -tx1 | tr -d ' ')" = 0d0a ] ||
    fail "README.txt does not end in CR LF"
grep -q '@' "$guide" && fail "README.txt holds a placeholder that was not filled in"
grep -q '^SkyRake [0-9][0-9.]* for Windows' "$guide" ||
    fail "README.txt does not start as the guide"
grep -q -F '%APPDATA%\SkyRake\window.conf' "$guide" ||
    fail "README.txt does not say where the settings are kept"
step="no build path in the zip"
build_tree=$(cd "$data/.." && pwd) source_tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
for f in "$folder"/*; do
    [ -f "$f" ] || continue
    for tree in "$build_tree" "$source_tree"; do
        grep -qaF "$tree" "$f" && fail "$(basename "$f") holds the build machine's $tree"
    done
done
step="the zip's runner"
(cd "$work/elsewhere" && windows "$folder/skyrake-run.exe" --ticks 1 --seed 1 \
    --snap 1 "$work/zip-opening.png" --snap 2 "$folder/é 日本 🚀.png") >/dev/null \
    2>"$work/zip-runner.log" || fail "the zip's skyrake-run.exe did not find the data beside it"
cmp -s "$work/zip-opening.png" "$opening_ref" ||
    fail "the zip's runner drew another opening picture than the build's"
cmp -s "$folder/é 日本 🚀.png" "$level_ref" ||
    fail "the zip's runner wrote no '$folder/é 日本 🚀.png' as the build's level picture"
step="the zip's game"
zip_rec="$folder/partie-é-🚀.rec"
(cd "$work/elsewhere" && exec "$wine_run" "$prefix" "$folder/skyrake.exe" --record "$zip_rec") \
    >"$work/zip-game-out.log" 2>"$work/zip-game.log" &
game_pid=$!
wait_for_window
seen=0
for i in $(seq 60); do
    look "zip-opening-$i" "$opening_ref"
    if [ "$opening" -ge 900 ]; then seen=1; break; fi
    alive
    sleep 0.1
done
[ "$seen" = 1 ] || fail "the unpacked game never showed the opening picture ($opening per mille)"
close_button
wait_end "a click on the unpacked game's close button"
[ "$status" = 0 ] || fail "the unpacked game ended with status $status, not 0"
grep -q '^# end [0-9]' "$zip_rec" 2>/dev/null ||
    fail "the unpacked game left no whole recording at '$zip_rec': $(ls "$folder")"
step="the zip without its level"
rm "$folder/SR.LEV"
(cd "$work/elsewhere" && windows "$folder/skyrake-run.exe" --ticks 1 --seed 1) >/dev/null \
    2>"$work/zip-no-level.log"
status=$?
[ "$status" = 1 ] || fail "the zip's runner without SR.LEV ended with status $status, not 1"
grep -q 'SkyRake: SR.LEV not found.' "$work/zip-no-level.log" ||
    fail "the zip's runner without SR.LEV did not say so: $(cat "$work/zip-no-level.log")"
grep -q 'skyrake-run: SR.LEV is in none of these folders: .*José 日本 🎮.*SkyRake-.*-win64\\data (--data DIR' \
    "$work/zip-no-level.log" || fail "no line named where SR.LEV was looked for: $(cat "$work/zip-no-level.log")"

# --- the console ---------------------------------------------------------------------------------
step="console"
windows "$host_tests" --gtest_filter=WindowsGameExe.HelpAndVersionGoToTheConsoleItWasStartedFrom \
    >"$work/console.log" 2>&1 || fail "--help and --version did not reach the console"

step="done"
echo "Wine test passed: window, pictures, keys, close button, message box, zip, console"
