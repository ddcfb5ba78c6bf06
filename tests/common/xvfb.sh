# xvfb.sh -- the kit of the real-window checks (tests/system/*/..._test.sh), sourced by each
#
# A check sets check_name (how its failures begin), calls kit_start, and then has:
#   fail, alive, need_tools        a failure with its step and logs; the game still running
#   private_home, lsan_suppressions   a home of the check's own; the leak checker's exceptions
#                                  (kit_start has already taken the caller's display, Wayland
#                                  socket, XDG_* and SDL_* settings out of the environment)
#   start_xvfb, start_wm           a private X server on a free display (its screen xvfb_screen,
#                                  default 1280x1024x24); the tiny window manager
#   x, ms                          xdotool bounded in time; the clock in milliseconds
#   wait_for                       a state waited for, with a ceiling only a hang reaches
#   start_game, wait_for_window, wait_for_play, wait_end, close_game, run_without_display
#   make_references, look, look_ship, differ_between, see_opening, see_the_start, again
#   hold, steer, steer_and_fire    keys held, the ship steered and firing, judged from screenshots
#
# No check depends on how fast the machine is: each waits for the state it needs, and only a
# hang reaches a ceiling (wait_ceiling seconds a wait, tool_ceiling seconds a tool's run). Where
# the game shows something for a moment only (the opening picture, the level's first frame),
# see_the_start starts the game again when the screenshots came too late to see it.
#
# What a check may set (before the routines that use them):
#   game_run       the command that starts the game (default: $game)
#   runner_run     the command that runs the headless runner (default: $runner)
#   look_run       the command that runs the screenshot reader (default: $look, bounded)
#   closer         the command that closes a window as its close button does, WINDOW appended
#   log_globs      the logs a failure shows (patterns, expanded at the failure)
#   shot_dir, data, work (kit_start makes work)
#   kit_pids       helpers (window manager, compositor) ended at exit, last first, before Xvfb
#   kit_at_exit    a routine of the check's own run at exit (say, to unmount)
#   shoot          a routine NAME FILE that takes the screenshot look judges (default: the window)

wait_ceiling=120
tool_ceiling=60

# own_environment: nothing of the desktop a check was started from reaches what it checks.
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/own-environment.sh"

kit_start() {
    own_environment
    step="start"
    xvfb_pid="" game_pid="" win=""
    kit_pids=()
    log_globs=()
    work=$(mktemp -d)
    trap kit_cleanup EXIT
}

kit_cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
    local i
    for ((i = ${#kit_pids[@]} - 1; i >= 0; i--)); do
        kill -TERM "${kit_pids[i]}" 2>/dev/null && wait "${kit_pids[i]}" 2>/dev/null
    done
    [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "${kit_at_exit:-}" ] && "$kit_at_exit"
    rm -rf "$work"
}

fail() {
    echo "$check_name FAILED at step '$step': $*" >&2
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "(the X server on $DISPLAY is gone)" >&2
    fi
    local pattern log shown=" "
    for pattern in "${log_globs[@]}" "$work/xvfb.log"; do
        for log in $pattern; do
            case "$shown" in *" $log "*) continue ;; esac
            shown+="$log "
            [ -s "$log" ] && { echo "--- $log:" >&2; tail -n 40 "$log" >&2; }
        done
    done
    exit 1
}

alive() {
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "the game ended by itself, status $?"; }
}

# need_tools WHERE TOOL...: fails when a tool is missing; scripts/deps.sh WHERE installs them.
need_tools() {
    local where=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh $where installs it)"
    done
}

# A home of the check's own: the settings file and the pictures go there, not into the user's.
private_home() {
    export HOME="$work/home"
    unset XDG_CONFIG_HOME XDG_PICTURES_DIR XDG_DATA_HOME XDG_CACHE_HOME SDL_VIDEODRIVER
    mkdir -p "$HOME"
    conf="$HOME/.config/skyrake/window.conf"
    # Not a first start (which shows the controls on a card over the opening picture), unless
    # the check asks for one: private_home first.
    if [ "${1:-}" != first ]; then
        mkdir -p "$(dirname "$conf")" && : >"$conf"
    fi
}

# In a sanitizer build the leak checker stays on; only what the system's libraries keep (FILE)
# is passed over.
lsan_suppressions() {
    export LSAN_OPTIONS="suppressions=$1:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

x() { timeout "$tool_ceiling" xdotool "$@"; }
ms() { date +%s%3N; }

# wait_for CMD...: runs CMD until it succeeds, with the game (if one runs) alive between the
# tries; status 1 once wait_ceiling seconds have gone by without.
wait_for() {
    local until=$(($(date +%s) + wait_ceiling))
    until "$@"; do
        [ "$(date +%s)" -ge "$until" ] && return 1
        [ -n "$game_pid" ] && alive
        sleep 0.1
    done
}

# Starts a private X server on a display of its own choosing; sets xvfb_pid, exports DISPLAY.
# The server does not reset when its last client goes (-noreset): a program connecting during a
# reset is refused, and on a loaded machine a reset takes long enough to be met.
start_xvfb() {
    unset DISPLAY XAUTHORITY WAYLAND_DISPLAY
    Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024x24}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    xvfb_named() {
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended at once: $(cat "$work/xvfb.log")"
        [ -s "$work/display" ]
    }
    wait_for xvfb_named || fail "Xvfb named no display within $wait_ceiling s"
    export DISPLAY=":$(head -n1 "$work/display")"
    display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }
    wait_for display_answers || fail "the X server on $DISPLAY does not answer"
}

# start_wm TINY_WM: the tiny window manager (tests/system/window/tiny_wm.c) on that display; its
# close is then the check's closer.
start_wm() {
    "$1" run >"$work/wm.out" 2>&1 &
    kit_pids+=($!)
    closer=("$1" close)
    wm_ready() { grep -q ready "$work/wm.out" 2>/dev/null; }
    wait_for wm_ready || fail "the window manager did not start: $(cat "$work/wm.out")"
}

# start_game NAME DIR WORDS...: the game started from directory DIR with these words, its
# output in SHOTS/NAME.out and NAME.err; sets game_pid.
start_game() {
    local name=$1 dir=$2
    shift 2
    (cd "$dir" && exec "${game_run[@]:-$game}" "$@") >"$shot_dir/$name.out" 2>"$shot_dir/$name.err" &
    game_pid=$!
}

# wait_for_window [TITLE]: waits for the window titled TITLE ("Skyrake!", the game's), while the
# game stays alive; sets win.
wait_for_window() {
    local title=${1:-Skyrake!}
    win=""
    window_there() { win=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1); [ -n "$win" ]; }
    wait_for window_there || fail "no window titled '$title' within $wait_ceiling s"
}

# wait_for_play RECORDING: waits for the game's loop to begin, after the opening picture and the
# intro: the game puts its recording (--record RECORDING) in place then, not before.
wait_for_play() {
    recording_there() { [ -e "$1" ]; }
    wait_for recording_there "$1" || fail "the game never began to play (no $1 after $wait_ceiling s)"
}

# wait_end WHAT: waits for the game to end after WHAT; sets status.
wait_end() {
    # game_pid is cleared while the wait goes on (no "alive" between the tries): the game waited
    # for is the one it named.
    local pid=$game_pid
    game_ended() { ! kill -0 "$pid" 2>/dev/null; }
    game_pid=""
    wait_for game_ended || { game_pid=$pid; fail "the game still runs $wait_ceiling s after $1"; }
    wait "$pid"
    status=$?
}

# Closes the window as its close button does and waits for the game to end; sets status.
close_game() {
    timeout "$tool_ceiling" "${closer[@]}" "$win" || fail "could not send WM_DELETE_WINDOW"
    wait_end "WM_DELETE_WINDOW"
}

# run_without_display DIR WORDS...: the game from DIR with these words and no display at all;
# sets status, out and err.
run_without_display() {
    local dir=$1
    shift
    (cd "$dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
        timeout "$wait_ceiling" "$game" "$@") >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
}

# The headless runner's frames of the first two presents: the opening picture (opening_ref) and
# the level as the camera first shows it (level_ref).
make_references() {
    opening_ref="$shot_dir/opening-reference.png"
    level_ref="$shot_dir/level-reference.png"
    timeout "$wait_ceiling" "${runner_run[@]:-$runner}" --ticks 1 --seed 1 --data "$data" \
        --snap 1 "$opening_ref" --snap 2 "$level_ref" >/dev/null 2>"$work/runner.log" ||
        fail "the headless runner failed: $(cat "$work/runner.log")"
}

# The screenshot reader (tests/system/e2e/look.cpp).
look_tool() {
    if [ ${#look_run[@]} -gt 0 ]; then "${look_run[@]}" "$@"; else timeout "$tool_ceiling" "$look" "$@"; fi
}
look_run=()

# shoot NAME FILE: the window's screenshot. A check whose window is framed or lies inside
# another's defines its own.
shoot() {
    timeout "$tool_ceiling" import -window "$win" "$2" 2>>"$work/import.log" ||
        fail "no screenshot $1: $(tail -n2 "$work/import.log")"
}

# look NAME [REFERENCE]: takes screenshot NAME and sets width height ship ship_x ship_y shots
# opening sheet margins, opening being the match with REFERENCE (the opening picture).
look() {
    local file="$shot_dir/$1.png" facts
    shoot "$1" "$file"
    facts=$(look_tool facts "$data" "${2:-$opening_ref}" "$file") || fail "cannot read screenshot $1"
    echo "$1: $facts" >>"$shot_dir/facts.txt"
    eval "$facts"
}

# look_ship NAME: like look, but waits while the ship is hidden (under a blast, say).
looks=0
look_ship() {
    ship_seen() { looks=$((looks + 1)); look "$1-$looks"; [ "$ship" -ge 20 ]; }
    wait_for ship_seen "$1" || fail "the ship is not to be seen in $1 ($ship pixels of its colours)"
}

# differ_between A B: sets differ, the per mille of pixels that differ between screenshots A and B.
differ_between() {
    local out
    out=$(look_tool differ "$shot_dir/$1.png" "$shot_dir/$2.png") || fail "cannot compare $1 and $2"
    eval "$out"
}

# see_opening: waits for the window to show the opening picture (status 0), or the level with
# the ship in it (status 1: the screenshots came too late for the opening, which shows for 1.6 s).
shot_number=0
see_opening() {
    local seen=""
    opening_or_later() {
        shot_number=$((shot_number + 1))
        look "opening-$shot_number"
        if [ "$opening" -ge 900 ]; then seen=opening; return 0; fi
        [ "$sheet" -ge 700 ] && [ "$ship" -ge 20 ] && [ "$opening" -lt 500 ]
    }
    wait_for opening_or_later ||
        fail "the window shows neither the opening picture nor the level (opening $opening, sheet $sheet)"
    [ "$seen" = opening ]
}

# again WHY: ends this start of the game, which came too late for a moment it had to see.
again() {
    echo "$check_name: $1; starting again" >&2
    kill -KILL "$game_pid" 2>/dev/null
    wait "$game_pid" 2>/dev/null
    game_pid=""
}

# see_the_start START [LEVEL_REFERENCE]: runs START (the check's routine that starts the game
# and waits for its window) until the window shows the opening picture and then the level:
# the runner's frame LEVEL_REFERENCE, or else any picture of the level with the ship in it ("-":
# the opening picture is enough). The level's first frame shows only until the intro moves the
# view. A start whose screenshots came
# too late for either is ended and the game started again, at most five times.
see_the_start() {
    local start=$1 level=${2:-} try seen
    for try in 1 2 3 4 5; do
        "$start"
        if see_opening; then
            [ "$level" = - ] && return 0
            seen=""
            level_or_later() {
                shot_number=$((shot_number + 1))
                if [ -z "$level" ]; then
                    look "level-$shot_number"
                    [ "$opening" -lt 500 ] && [ "$ship" -ge 20 ] && [ "$sheet" -ge 700 ] && seen=level
                    [ -n "$seen" ]
                    return
                fi
                look "level-$shot_number" "$level"
                if [ "$opening" -ge 900 ]; then seen=level; return 0; fi
                # Still the opening picture, or the level that the intro has moved on.
                eval "$(look_tool facts "$data" "$opening_ref" "$shot_dir/level-$shot_number.png")" ||
                    fail "cannot read screenshot level-$shot_number"
                [ "$opening" -lt 900 ]
            }
            wait_for level_or_later ||
                fail "the level never followed the opening picture (opening $opening, ship $ship, sheet $sheet)"
            [ "$seen" = level ] && return 0
            again "start $try: the screenshots came too late for the level's first frame"
        else
            again "start $try: the screenshots came too late for the opening picture"
        fi
    done
    fail "in five starts the window never showed the opening picture and then the level"
}

# hold KEY SECONDS NAME: holds KEY for SECONDS, then takes screenshot NAME while it is down.
hold() {
    x keydown "$1" || fail "xdotool keydown $1 failed"
    sleep "$2"
    look_ship "$3"
    x keyup "$1" || fail "xdotool keyup $1 failed"
}

# steer KEY AXIS DISTANCE: holds KEY until the ship has moved DISTANCE view pixels along AXIS
# (x or y; a negative DISTANCE is left or up) from where it was; fails if it never does.
steer() {
    local key=$1 axis=$2 distance=$3 from to
    look_ship "steer-$key-from"
    from=$([ "$axis" = x ] && echo "$ship_x" || echo "$ship_y")
    x keydown "$key" || fail "xdotool keydown $key failed"
    moved() {
        look_ship "steer-$key"
        to=$([ "$axis" = x ] && echo "$ship_x" || echo "$ship_y")
        if [ "$distance" -gt 0 ]; then [ "$to" -ge $((from + distance)) ]; else [ "$to" -le $((from + distance)) ]; fi
    }
    wait_for moved || { x keyup "$key"; fail "$key did not move the ship $distance pixels along $axis: from $from to $to"; }
    x keyup "$key" || fail "xdotool keyup $key failed"
}

# steer_and_fire VERTICAL HORIZONTAL FIRE: the ship answers the keys, seen in the window. VERTICAL
# holds pairs of keys UP DOWN, HORIZONTAL pairs BACK FORTH, FIRE the keys that fire.
#   - each pair moves the ship both ways (20 pixels up and down, 60 back and forth);
#   - with Left held (no autopilot, no shot of ours left in flight) nothing fires until a fire
#     key is pressed, and then a shot flies.
steer_and_fire() {
    local fire=($3) key
    # steer_pairs AXIS DISTANCE KEY...: each pair of keys moves the ship both ways along AXIS.
    steer_pairs() {
        local axis=$1 distance=$2
        shift 2
        while [ $# -ge 2 ]; do
            step="$1 and $2"
            hold "$1" 0.8 "place-$1"        # room for the other way
            steer "$2" "$axis" "$distance"
            steer "$1" "$axis" "-$distance"
            shift 2
        done
    }
    steer_pairs y 20 $1
    steer_pairs x 60 $2
    for key in "${fire[@]}"; do
        step="fire with $key"
        x keydown Left || fail "xdotool keydown Left failed"
        no_shots() { look "before-$key"; [ "$shots" -eq 0 ]; }
        wait_for no_shots || fail "shots fly $wait_ceiling s after the last fire key was let go ($shots pixels)"
        x keydown "$key" || fail "xdotool keydown $key failed"
        shots_fly() { look "fire-$key"; [ "$shots" -gt 0 ]; }
        wait_for shots_fly || { x keyup "$key"; x keyup Left; fail "holding $key fired no shot"; }
        x keyup "$key"
        x keyup Left
    done
}
