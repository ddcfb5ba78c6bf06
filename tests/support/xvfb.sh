# xvfb.sh -- sourced by the real-window checks: starts a private X server on a free display.
# Needs $work (a scratch directory) and a fail() routine; sets xvfb_pid and exports DISPLAY.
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
