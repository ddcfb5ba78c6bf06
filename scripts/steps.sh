# steps.sh -- sourced by the commands in scripts/: each thing they install or build says so in
# one line, and what it prints goes to a log file of its own. A step that fails prints the log's
# name and its last lines, and ends the command with the step's status.
#
#   quietly LOG WHAT COMMAND...   runs COMMAND (a program or a function of the caller's, in a
#                                 subshell, with errexit), its output into LOG (made anew)
#   quietly_ctest LOG WHAT CTEST_ARG...
#                                 runs ctest with CTEST_ARGs, its whole output into LOG; prints
#                                 WHAT and CTest's summary line; on failure also each failing
#                                 test's name with the last lines of its output, and ends the
#                                 command with ctest's status
#   own_environment               takes out of the environment what a desktop hands its
#                                 programs (own-environment.sh); the test commands call it first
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

# The tests CTest names as failed in LOG, one "NAME (WHY)" a line.
ctest_failures() {
    sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]*[0-9]* - //p' "$1"
}

# ctest_output LOG NAME: what CTest showed of test NAME's output at its last run in LOG (with
# --output-on-failure, the lines after its result up to the next line of CTest's own).
ctest_output() {
    awk -v name="$2" '
        /^ *(Start +[0-9]+: |[0-9]+\/[0-9]+ +Test +#)|^[0-9]+% tests passed|^Total Test time/ {
            inside = 0
        }
        inside { out = out $0 "\n" }
        $0 ~ /^ *([0-9]+\/[0-9]+ )? *Test +#[0-9]+: / {
            line = $0
            sub(/^ *([0-9]+\/[0-9]+ )? *Test +#[0-9]+: /, "", line)
            if ((index(line, name " .") == 1 || index(line, name "  ") == 1) && line ~ /\*\*\*/) {
                inside = 1
                out = ""
            }
        }
        END {
            sub(/\n+$/, "\n", out)
            if (out ~ /^\n*$/) out = "(no output)\n"
            printf "%s", out
        }' "$1"
}

quietly_ctest() {
    local log=$1 what=$2 status start=$SECONDS errexit= summary failed name
    shift 2
    mkdir -p "$(dirname "$log")"
    printf '%s ... ' "$what"
    case $- in *e*) errexit=yes ;; esac
    set +e
    ctest --no-tests=error --output-on-failure "$@" >"$log" 2>&1 </dev/null
    status=$?
    [ -z "$errexit" ] || set -e
    summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
    if [ "$status" = 0 ]; then
        printf 'done (%s s): %s\n' $((SECONDS - start)) "${summary:-no summary in $log}"
        return 0
    fi
    printf 'FAILED (status %s): %s\n' "$status" "${summary:-CTest ran no test to the end}"
    {
        failed=$(ctest_failures "$log")
        if [ -n "$failed" ]; then
            while IFS= read -r name; do
                printf '\nfailed: %s; the last lines of its output:\n' "$name"
                ctest_output "$log" "${name% (*)}" | tail -n 20 | sed 's/^/  | /'
            done <<<"$failed"
        else
            printf '\nthe last lines of %s:\n' "$log"
            tail -n 40 "$log" | sed 's/^/  | /'
        fi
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

. "$(dirname "${BASH_SOURCE[0]}")/own-environment.sh"
