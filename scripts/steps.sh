# steps.sh -- sourced by the commands in scripts/: each thing they install or build says so in
# one line, and what it prints goes to a log file of its own. A step that fails prints the log's
# name and its last lines, and ends the command with the step's status.
#
#   quietly LOG WHAT COMMAND...   runs COMMAND (a program or a function of the caller's, in a
#                                 subshell, with errexit), its output into LOG (made anew)
#   player_build ROOT DIR [TARGET...]
#                                 configures the native tree DIR of the checkout ROOT and
#                                 builds TARGETs (everything when none): a first build leaves
#                                 the tests out, a tree the tests configured keeps them
#
# quietly ends the command itself when the step fails; call it as a command of its own, never
# as the condition of an if or beside && or || (bash turns errexit off for all a function does
# there, in subshells too, and a step would go on past its first failure).

quietly() {
    local log=$1 what=$2 status start=$SECONDS errexit=
    shift 2
    mkdir -p "$(dirname "$log")"
    printf '%s ... ' "$what"
    case $- in *e*) errexit=yes ;; esac
    set +e
    ( set -e; "$@" ) >"$log" 2>&1 </dev/null
    status=$?
    [ -z "$errexit" ] || set -e
    if [ "$status" = 0 ]; then
        printf 'done (%s s)\n' $((SECONDS - start))
        return 0
    fi
    printf 'FAILED (status %s)\n' "$status"
    {
        printf '\n%s failed; the last lines of %s:\n' "$what" "$log"
        tail -n 40 "$log" | sed 's/^/  | /'
        printf 'the whole log: %s\n' "$log"
    } >&2
    exit "$status"
}

player_build() {
    local root=$1 dir=$2 opts=()
    shift 2
    [ -f "$dir/CMakeCache.txt" ] || opts=(-DSKYRAKE_TESTS=OFF)
    cmake -S "$root" -B "$dir" -G Ninja "${opts[@]}"
    cmake --build "$dir" --parallel "$(nproc 2>/dev/null || echo 2)" ${1:+--target "$@"}
}
