# xvfb.sh -- sourced by the real-window checks: starts a private X server on a free display.
# Needs $work (a scratch directory) and fail() and alive() routines; start_xvfb sets xvfb_pid
# and exports DISPLAY, wait_for_window sets win to the game's window.
start_xvfb() {
    unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at once: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb named no display within 10 s"
    export DISPLAY=":$(head -n1 "$work/display")"
}

# Waits up to 10 s for the game's window, titled "Skyrake!", while the game stays alive.
wait_for_window() {
    win=""
    for _ in $(seq 100); do
        win=$(xdotool search --name '^Skyrake!$' 2>/dev/null | head -n1)
        [ -n "$win" ] && return 0
        alive
        sleep 0.1
    done
    fail "no window titled 'Skyrake!' within 10 s"
}
