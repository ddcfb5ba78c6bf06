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
# Xvfb on a display of its own and:
#   - the window's icon is the game's;
#   - the game's window shows the opening picture and then the level, each compared with the
#     headless runner's frame of the same present;
#   - real keys (XTEST) move the ship up and down, Ctrl fires, and the keys reach the game's
#     recording; the window's close button ends the game with status 0, and the window's
#     settings are then in the user's application-data folder;
#   - without SR.LEV the game shows "SR.LEV not found." in a Windows message box and, once it is
#     closed, ends with status 1;
#   - Esc shows the menu and its Quit ends the game with status 0;
#   - a game played under a storm of keys (tests/common/key_storm.sh) on a loaded machine, with
#     --record and --trace: its trace is its recording's replay by skyrake-run.exe, byte for byte;
#   - a first start (no window.conf) shows the card with the controls over the opening picture,
#     a key ends it, and the window's settings are kept for the next start;
#   - the release zip holds no path of the build machine; unpacked under a folder named in
#     several scripts, it plays from any folder: the game shows the opening picture from the
#     data beside it and records into that folder, the runner finds that data too and writes
#     pictures there; without its SR.LEV the runner says so and where it looked, and plays
#     nothing else;
#   - --help and --version reach the console the game was started from.
# SHOTS keeps the screenshots and the game's recording (game.rec, which the cross-host check
# replays). Every step waits for what it needs to see (tests/common/xvfb.sh); the first failing
# one ends the test with its name and its reason.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

wine_run=$1 prefix=$2 game=$3 runner=$4 data=$5 look=$6 host_tests=$7 cpack_config=$8
icon_png=$9 shot_dir=${10}
check_name="Wine test"
kit_start
log_globs=("$work/*.log" "$shot_dir/*.err")

need_tools windows Xvfb xdotool xprop import convert
rm -rf "$shot_dir"
mkdir -p "$shot_dir" || fail "cannot make $shot_dir"

# A Windows program, bounded in time.
windows() { timeout "$wait_ceiling" "$wine_run" "$prefix" "$@"; }
# What a Windows program writes to its standard output, its lines ended by \n alone (a text
# stream on Windows ends them with \r\n); its status is the program's.
windows_text() {
    local text status
    text=$(windows "$@")
    status=$?
    printf '%s\n' "${text//$'\r'/}"
    return "$status"
}
game_run=("$wine_run" "$prefix" "$game")
runner_run=("$wine_run" "$prefix" "$runner")
# The screenshot reader is the same program on every run: under a loaded Wine a run of it that
# failed to start at all is made once more.
look_twice() { windows_text "$look" "$@" || windows_text "$look" "$@"; }
look_run=(look_twice)
# The window's settings as the game keeps them: the user's roaming application-data folder of
# the prefix. Each run here starts without them, but not as a first start (which shows the
# controls on a card over the opening picture): an empty file.
settings="$prefix/drive_c/users/$(id -un)/AppData/Roaming/SkyRake"
rm -rf "$settings"
mkdir -p "$settings" && : >"$settings/window.conf"

step="X server"
start_xvfb

# The window as the game made it, its frame drawn by Wine: 4-pixel borders and a caption of 19
# pixels above the client area (Wine's default look). The client area is what the game drew.
shoot() {
    local full="$work/full.png" size w h
    timeout "$tool_ceiling" import -window "$win" "$full" 2>>"$work/import.log" ||
        fail "no screenshot $1: $(tail -n2 "$work/import.log")"
    size=$(identify -format '%w %h' "$full") || fail "cannot read screenshot $1"
    read -r w h <<<"$size"
    convert "$full" -crop "$((w - 8))x$((h - 27))+4+23" +repage "$2" || fail "cannot crop screenshot $1"
}
# Clicks at X Y of the window (its frame included).
click() {
    x mousemove --window "$win" "$1" "$2" || fail "cannot move the pointer"
    x click 1 || fail "cannot click"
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
make_references

# --- the game and its window -----------------------------------------------------------------
step="window"
start() {
    rm -f "$shot_dir/game.rec"
    start_game game "$data" --record "$shot_dir/game.rec"
    wait_for_window
}
# The opening picture and then the level, each compared with the headless runner's frame of the
# same present.
see_the_start start "$level_ref"

step="window icon"
# The icon Wine hands to X for the window (_NET_WM_ICON, 32 x 32) must be the game's own, as
# skyrake-mkicon drew it; pixels not fully opaque count as black on both sides.
x_icon=$(timeout "$tool_ceiling" xprop -id "$win" -notype 32c _NET_WM_ICON 2>/dev/null) ||
    fail "the window has no _NET_WM_ICON"
awk -F' = ' '{print $2}' <<<"$x_icon" | tr ',' '\n' | awk '
    NR == 1 { w = $1 } NR == 2 { h = $1; print "P3"; print w, h; print 255 }
    NR > 2 && NR <= 2 + w * h {
        v = $1; a = int(v / 16777216) % 256
        if (a < 255) print 0, 0, 0; else print int(v / 65536) % 256, int(v / 256) % 256, v % 256
    }' >"$work/x-icon.ppm"
convert "$work/x-icon.ppm" "$shot_dir/window-icon.png" || fail "cannot read the window's icon"
convert "$icon_png" -channel A -threshold 99% +channel -background black -alpha remove \
    -alpha off "$shot_dir/own-icon.png" || fail "cannot read $icon_png"
differ_between window-icon own-icon
[ "$differ" -le 10 ] || fail "the window's icon is not the game's ($differ per mille differ)"

# Play begins after the intro flight.
wait_for_play "$shot_dir/game.rec"

# --- real keys -----------------------------------------------------------------------------------
step="focus"
# A click into the window makes it Wine's active window; the left button is no key to the game.
click 200 120
steer_and_fire "Up Down" "" "Control_L"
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
export WINEDEBUG=trace+msgbox
start_game box "$work/empty" --data "$work/empty"
unset WINEDEBUG
wait_for_window SkyRake
timeout "$tool_ceiling" import -window "$win" "$shot_dir/message-box.png" 2>/dev/null || true
grep -q 'msgbox:MSGBOX_OnInit L"SR.LEV not found."' "$shot_dir/box.err" ||
    fail "the message box does not say \"SR.LEV not found.\""
click 20 40
x key Return || fail "cannot press Return"
wait_end "closing the message box"
[ "$status" = 1 ] || fail "the game ended with status $status after its fatal error, not 1"

# --- the menu: Esc and Quit -----------------------------------------------------------------------
step="the menu: Esc"
rm -f "$shot_dir/menu.rec"
start_game menu "$data" --record "$shot_dir/menu.rec"
wait_for_window
wait_for_play "$shot_dir/menu.rec"
click 200 120
x key Escape || fail "cannot press Esc"
# The menu's panel is drawn in its own colour over the darkened picture.
menu_seen() {
    shoot menu "$shot_dir/menu.png"
    [ "$(convert "$shot_dir/menu.png" -depth 8 txt:- | grep -ci '#141C30')" -ge 5000 ]
}
wait_for menu_seen || fail "Esc showed no menu over the picture"
step="the menu: Quit"
x key Up || fail "cannot press Up"
x key Return || fail "cannot press Return"
wait_end "Quit from the menu"
[ "$status" = 0 ] || fail "Quit ended the game with status $status, not 0"
grep -q '^# end [0-9]' "$shot_dir/menu.rec" || fail "the recording Quit ended has no end line"

# --- a storm of keys on a loaded machine: the game played is its recording's replay ------------
. "$(dirname "${BASH_SOURCE[0]}")/../../common/key_storm.sh"
step="the storm: the start"
rm -f "$shot_dir/storm.rec" "$shot_dir/storm.jsonl"
start_game storm "$data" --window 960x600 --record "$shot_dir/storm.rec" --trace "$shot_dir/storm.jsonl"
wait_for_window
click 200 120
# Wine gives its window the keyboard again at a click in it (the left button is no key to the
# game).
wine_refocus() { click 200 120; }
storm_refocus=wine_refocus
storm_load_start
step="the storm in the opening and the intro"
storm 2 "$win"
step="the storm in play"
wait_for_play "$shot_dir/storm.rec"
storm_until "$shot_dir/storm.rec" 60 "$win"
storm_load_stop
step="the storm: Quit"
wine_refocus
x key Escape || fail "cannot press Esc"
wait_for menu_seen || fail "Esc showed no menu over the picture"
x key Up Return || fail "cannot choose Quit"
wait_end "Quit from the menu"
[ "$status" = 0 ] || fail "Quit ended the game with status $status, not 0"
step="the storm: the live game against its replay"
storm_replayed wine "$shot_dir/storm.jsonl" "$shot_dir/storm.rec"

# --- the first start: the card with the controls ---------------------------------------------------
step="first start: the card"
# No window.conf yet: the card lists the controls over the opening picture until a key.
rm -f "$settings/window.conf"
panel_pixels() {
    local pixels
    pixels=$(convert "$1" -depth 8 txt:-) || return 1
    grep -ci '#141C30' <<<"$pixels"
    return 0
}
card_pixels=0
start_first() {
    start_game first "$data"
    wait_for_window
}
# card_is shown|gone: the screenshot first-shown (or first-gone) shows the card's panel, or none
# of it. The panel is the only thing of its colour, which the game's palette lacks.
card_is() {
    local name="first-$1"
    shoot "$name" "$shot_dir/$name.png"
    card_pixels=$(panel_pixels "$shot_dir/$name.png") || fail "cannot read screenshot $name"
    if [ "$1" = shown ]; then [ "$card_pixels" -ge 20000 ]; else [ "$card_pixels" -lt 100 ]; fi
}
# The card over the opening picture: the picture around the card is the runner's opening
# picture (at 640 x 400 the card hides some 40 % of it; the level matches about 1 %).
# The opening picture shows 1.6 s, the card 5 s: a start whose screenshot came too late for
# the opening picture is made again.
for try in 1 2 3 4 5; do
    start_first
    wait_for card_is shown ||
        fail "a first start shows no card ($card_pixels pixels of its panel's colour)"
    eval "$(look_tool facts "$data" "$opening_ref" "$shot_dir/first-shown.png")" ||
        fail "cannot read screenshot first-shown"
    echo "first-shown: opening $opening sheet $sheet card $card_pixels" >>"$shot_dir/facts.txt"
    [ "$opening" -ge 300 ] && break
    [ "$try" = 5 ] && fail "in five first starts the card was never seen over the opening picture (opening $opening)"
    again "first start $try: the screenshot came too late for the opening picture"
done
step="first start: a key ends the card"
# Wine's caption makes the window the active one; a click into the picture would end the card
# itself.
click 60 11
x key x || fail "cannot press X"
wait_for card_is gone || fail "the card is still shown after a key ($card_pixels pixels of its panel's colour)"
step="first start: the window's settings"
close_button
wait_end "a click on the close button"
[ "$status" = 0 ] || fail "the first start ended with status $status after its close button, not 0"
grep -q '^width=' "$settings/window.conf" 2>/dev/null ||
    fail "a first start left no window settings ($settings/window.conf): the next would be one too"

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
game_run=("$wine_run" "$prefix" "$folder/skyrake.exe")
start() {
    start_game zip-game "$work/elsewhere" --record "$zip_rec"
    wait_for_window
}
# The opening picture from the data beside the game.
see_the_start start -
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
