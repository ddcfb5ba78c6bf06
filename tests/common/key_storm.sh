# key_storm.sh -- a storm of real keys for the window checks, sourced after xvfb.sh
#
#   storm_load_start, storm_load_stop   twice as many spinning processes as the machine has cores
#   storm_until REC LINES FOCUS         the storm until the recording REC holds LINES key lines
#   storm ROUNDS FOCUS                  ROUNDS bursts of key events (XTEST, to the window that has
#                                       the keyboard), every second one followed by an Esc menu
#                                       with a key held across it, every fourth by the focus taken
#                                       to the root window and given back to FOCUS (and then
#                                       storm_refocus run, where it is set)
#
# A burst is one xdotool run, so that its taps are as short as they say: taps of 2 to 30 ms,
# chords, F12 and Shift+F12, 0 to 40 ms apart. The storm is the same in every run (a fixed seed);
# only the moments the events land at vary with the machine. Nothing in it depends on the
# machine's speed: the moments are what the checks that use it are about.

storm_spinners=()
storm_load_start() {
    local i n=$((2 * $(nproc)))
    for ((i = 0; i < n; i++)); do
        (exec bash -c 'while :; do :; done') &
        storm_spinners+=($!)
        kit_pids+=($!)
    done
}
storm_load_stop() {
    local pid
    for pid in "${storm_spinners[@]}"; do kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    storm_spinners=()
}

storm_keys=(Up Down Left Right w a s d Control_L Control_R space x F12)
RANDOM=4242
# Milliseconds from lo to hi, as xdotool's sleep takes them.
storm_pause() { printf 'sleep 0.%03d' $(($1 + RANDOM % ($2 - $1 + 1))); }
storm_burst() {
    local words=() i k j n=$1
    for ((i = 0; i < n; i++)); do
        k=${storm_keys[RANDOM % ${#storm_keys[@]}]}
        case $((RANDOM % 6)) in
        0) # a chord of a key and a steering key
            j=${storm_keys[RANDOM % 8]}
            words+=(keydown "$k" keydown "$j" $(storm_pause 2 30) keyup "$j" keyup "$k") ;;
        1) # Shift+F12: the window as shown
            words+=(keydown Shift_L key F12 keyup Shift_L) ;;
        *) words+=(keydown "$k" $(storm_pause 2 30) keyup "$k") ;;
        esac
        words+=($(storm_pause 0 40))
    done
    x "${words[@]}" || fail "xdotool could not send a burst of keys"
}
# Esc, a moment in the menu (Up, held before it opened, let go there), Esc.
storm_menu() {
    x keydown Up sleep 0.05 key Escape sleep 0.2 keyup Up sleep 0.2 key Escape ||
        fail "xdotool could not open and close the menu"
}
storm_focus_away() {
    local root
    root=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)
    [ -n "$root" ] || fail "no root window found on $DISPLAY"
    x windowfocus --sync "$root" sleep 0.1 || fail "cannot take the focus away"
    x windowfocus --sync "$1" || fail "cannot give the focus back"
    # What else the host needs to give the game the keyboard again (a compositor: a click).
    [ -z "${storm_refocus:-}" ] || "$storm_refocus"
}
storm_round=0
storm() {
    local rounds=$1 focus=$2 r
    for ((r = 0; r < rounds; r++)); do
        [ -n "$game_pid" ] && alive
        storm_burst 12
        case $((storm_round++ % 4)) in
        1) storm_menu ;;
        3) storm_focus_away "$focus" ;;
        esac
    done
}
# storm_until REC LINES FOCUS: the storm, round after round, until the recording REC holds LINES
# key lines (a slow machine plays fewer ticks a round); fails only when a hang keeps it from
# getting there.
storm_until() {
    local rec=$1 want=$2 focus=$3
    has_lines() { [ "$(grep -c '^[0-9]' "$rec" 2>/dev/null)" -ge "$want" ]; }
    storm_more() { storm 1 "$focus"; has_lines; }
    wait_for storm_more || fail "after $wait_ceiling s of the storm the recording holds $(grep -c '^[0-9]' "$rec") key lines, not $want"
}

# storm_replayed NAME LIVE REC: the game's own trace LIVE (--trace) is its recording REC's replay
# by the runner, byte for byte, and the storm reached the game (a key line a few ticks at
# least); fails naming the first tick and field that differ.
storm_replayed() {
    local name=$1 live=$2 rec=$3 lines compared
    lines=$(grep -c '^[0-9]' "$rec")
    [ "$lines" -ge 50 ] || fail "$name: the recording holds only $lines key lines: the storm missed the game"
    timeout "$wait_ceiling" "${runner_run[@]:-$runner}" --data "$data" --compare "$live" "$rec" \
        >"$work/compare-$name.txt" 2>&1
    compared=$?
    [ "$compared" = 0 ] ||
        fail "$name: the game played is not its recording's replay (status $compared): $(cat "$work/compare-$name.txt")"
    echo "$name: $(grep -c '' "$live") trace lines, $lines key lines, the replay the same"
}
