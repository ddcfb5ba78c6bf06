#!/usr/bin/env bash
# handheld_test.sh -- the game on a handheld's screen, under Xvfb at each of its sizes
#
#   handheld_test.sh GAME DATA TINY_WM BARS SHOTS
#
# For each screen (1280 x 800, 1280 x 720, 800 x 480, 640 x 480), a private X server of that
# size with the tiny window manager, and a first start (no window.conf, no option):
#   - the window is fullscreen, the whole screen, and the first start's card fits on it;
#   - in play the view is whole and in proportion: on 1280 x 800 exactly four times 320 x 200,
#     elsewhere the 4:3 the view was made for, to within a pixel, black bars on two opposite
#     sides only;
#   - the menu and its longest page (Controls) fit on the screen with a margin;
#   - Quit; window.conf then keeps fullscreen and the scaling, so that the next start is the same;
#   - the recording watched: the viewer's bar runs across the whole bottom of the screen,
#     in its last quarter.
# Then on 640 x 480 with --windowed: a window, the size of the first window, that fits.
# The menu, the card and the bar are told by their panel's colour, #141C30, which the game's
# palette lacks. Screenshots are kept in SHOTS, one folder a size.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../common/xvfb.sh"

game=$(realpath "$1") data=$(realpath "$2") wm=$(realpath "$3") bars=$(realpath "$4")
shots=$(realpath -m "$5")

check_name="handheld test"
kit_start
need_tools test Xvfb xdotool import convert
rm -rf "$shots"
mkdir -p "$shots" || fail "cannot make $shots"
lsan_suppressions "$(cd "$(dirname "$0")/../e2e" && pwd)/lsan.supp"

shot() { shoot "$1" "$shot_dir/$1.png"; }
tap() { x key --window "$win" "$@" || fail "xdotool key $* failed"; }
# panel NAME: sets panel_n (pixels of the panel's colour) and, when there are any, the box
# they lie in: panel_x panel_y panel_w panel_h.
panel() {
    local box
    panel_n=$(convert "$shot_dir/$1.png" -depth 8 txt:- | grep -ci '#141C30')
    box=$(convert "$shot_dir/$1.png" -fill black +opaque '#141C30' -format '%@' info: 2>/dev/null)
    panel_w=${box%%x*} box=${box#*x}
    panel_h=${box%%+*} box=${box#*+}
    panel_x=${box%%+*} panel_y=${box#*+}
}
wait_panel() {
    local want=$1 name=$2
    panel_is() {
        shot "$name"
        panel "$name"
        alive
        if [ "$want" = shown ]; then [ "$panel_n" -ge 20000 ]; else [ "$panel_n" -lt 100 ]; fi
    }
    wait_for panel_is || fail "the panel is never $want ($panel_n pixels of its colour in $name.png)"
}
# bars_of NAME: width height left right top bottom of the screenshot.
bars_of() { eval "$("$bars" "$shot_dir/$1.png")" || fail "cannot read $1.png"; }
# fits NAME: the panel lies inside the screen, clear of its edges.
fits() {
    bars_of "$1"
    [ "$panel_x" -gt 0 ] && [ "$panel_y" -gt 0 ] &&
        [ $((panel_x + panel_w)) -lt "$width" ] && [ $((panel_y + panel_h)) -lt "$height" ] ||
        fail "the panel of $1.png (${panel_w}x${panel_h}+$panel_x+$panel_y) does not fit on ${width}x$height"
}
# fullscreen NAME: the window is the whole screen.
fullscreen() {
    bars_of "$1"
    [ "$width" = "$sw" ] && [ "$height" = "$sh" ] ||
        fail "the window is ${width}x$height on a ${sw}x$sh screen ($1.png): not fullscreen"
}
# in_proportion NAME AW AH: the view fills the screen one way and is AW:AH to within a pixel.
in_proportion() {
    bars_of "$1"
    local vw=$((width - left - right)) vh=$((height - top - bottom)) skew
    skew=$((vw * $3 - vh * $2))
    [ "${skew#-}" -le "$2" ] && { [ "$vw" = "$width" ] || [ "$vh" = "$height" ]; } ||
        fail "the view is ${vw}x$vh on ${width}x$height in $1.png (bars $left $right $top $bottom): not whole and in proportion"
    # Bars only on two opposite sides, and even.
    { [ "$left" = 0 ] && [ "$right" = 0 ]; } || { [ "$top" = 0 ] && [ "$bottom" = 0 ]; } ||
        fail "bars on every side in $1.png ($left $right $top $bottom)"
}

# Each screen, the proportion of the view on it and the scaling window.conf keeps.
for case in 1280x800:16:10:integer 1280x720:4:3:aspect 800x480:4:3:aspect 640x480:4:3:aspect; do
    IFS=: read -r screen aw ah scale <<<"$case"
    sw=${screen%x*} sh=${screen#*x}
    shot_dir=$shots/$screen
    mkdir -p "$shot_dir"
    log_globs=("$shot_dir/game-*.err")
    xvfb_screen=${screen}x24
    start_xvfb
    start_wm "$wm"
    step="$screen: the first start"
    private_home first
    # A home of each screen's own: each start here is a first start.
    export HOME="$work/home-$screen"
    conf="$HOME/.config/skyrake/window.conf"
    mkdir -p "$HOME"
    rec="$work/game-$screen.rec"
    start_game game-first "$data" --record "$rec"
    wait_for_window
    wait_panel shown card
    fullscreen card
    fits card
    step="$screen: play"
    wait_for_play "$rec"
    tap x
    wait_panel gone play
    in_proportion play "$aw" "$ah"
    step="$screen: the menu"
    tap Escape
    wait_panel shown menu
    fits menu
    tap Down Return
    # The Controls page, the menu's longest: its title's place moves up.
    controls_shown() { shot controls; panel controls; [ "$panel_h" -gt "$menu_h" ]; }
    menu_h=$panel_h
    wait_for controls_shown || fail "the Controls page never came (panel ${panel_h} high)"
    fits controls
    tap Escape
    wait_panel shown menu-again
    # From Controls, up twice: Resume, then round to Quit.
    tap Up Up Return
    wait_end "Quit"
    [ "$status" = 0 ] || fail "Quit ended the game with status $status"
    grep -qx 'fullscreen=1' "$conf" && grep -qx "scale=$scale" "$conf" ||
        fail "window.conf does not keep how the game started: $(cat "$conf")"

    step="$screen: the viewer's bar"
    start_game game-viewer "$data" --play "$rec" --at 0
    wait_for_window
    x keydown --window "$win" j || fail "xdotool keydown j failed"
    bar_across() {
        shot bar
        panel bar
        alive
        [ "$panel_n" -gt 0 ] && [ "$panel_w" = "$sw" ] && [ "$panel_y" -ge $((sh * 3 / 4)) ] &&
            [ $((panel_y + panel_h)) -ge $((sh - sh / 40)) ]
    }
    wait_for bar_across || fail "the bar is not across the bottom (${panel_w}x${panel_h}+$panel_x+$panel_y on $screen)"
    x keyup --window "$win" j
    fullscreen bar
    close_game
    [ "$status" = 0 ] || fail "the viewer ended with status $status"

    if [ "$screen" = 640x480 ]; then
        step="$screen: --windowed"
        mkdir -p "$(dirname "$conf")" && : >"$conf"
        start_game game-windowed "$data" --windowed
        wait_for_window
        geometry=$(x getwindowgeometry "$win") || fail "no geometry of the window"
        grep -q 'Geometry: 640x400' <<<"$geometry" ||
            fail "--windowed on 640 x 480 opened $geometry, not the first window's 640 x 400"
        close_game
        [ "$status" = 0 ] || fail "the windowed game ended with status $status"
    fi

    for ((i = ${#kit_pids[@]} - 1; i >= 0; i--)); do
        kill -TERM "${kit_pids[i]}" 2>/dev/null && wait "${kit_pids[i]}" 2>/dev/null
    done
    kit_pids=()
    kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
done
echo "handheld test passed; screenshots in $shots"
