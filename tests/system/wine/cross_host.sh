#!/usr/bin/env bash
# cross_host.sh -- recorded games cross between Linux and Windows and replay to the same trace
#
#   cross_host.sh WINE_RUN PREFIX WINDOWS_RUNNER WINDOWS_DATA LINUX_BUILD GAME_REC
#
# WINDOWS_RUNNER is skyrake-run.exe (run through WINE_RUN PREFIX), LINUX_BUILD a Linux build of
# the same tree (its skyrake-run and data), GAME_REC a recording the real game made in its
# window under Wine (wine_test.sh), or "-" in a build without the game (-DSKYRAKE_SDL=OFF), which
# has no real game to record one. Checks, byte for byte:
#   - skyrake-mkdata drew the same data on both hosts;
#   - one scripted game, recorded on each host, gives the same recording and the same trace;
#   - the recording made on Linux replays under Wine to the Linux trace, and the one made under
#     Wine replays on Linux to the Windows trace;
#   - the real game's recording replays to one trace on both hosts.
set -uo pipefail
wine_run=$1 prefix=$2 windows_runner=$3 windows_data=$4 linux_build=$5 game_rec=$6

step="start"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "cross-host test FAILED at step '$step': $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log"):" >&2; tail -n 10 "$log" >&2; }
    done
    exit 1
}
windows() { timeout 120 "$wine_run" "$prefix" "$windows_runner" "$@"; }
linux() { timeout 120 "$linux_build/skyrake-run" "$@"; }
# same A B WHAT: the two files hold the same bytes.
same() {
    [ -s "$1" ] || fail "$3: $1 is missing or empty"
    [ -s "$2" ] || fail "$3: $2 is missing or empty"
    cmp -s "$1" "$2" || fail "$3 differ: $(cmp "$1" "$2" 2>&1 | head -n1)"
}

step="Linux build"
[ -n "$linux_build" ] && [ -x "$linux_build/skyrake-run" ] && [ -d "$linux_build/data" ] ||
    fail "no Linux build of this tree at '$linux_build' (configure the Windows build with -DSKYRAKE_LINUX_BUILD=DIR; scripts/windows.sh does)"
[ "$game_rec" = - ] || [ -s "$game_rec" ] ||
    fail "no recording of the real game at $game_rec (the wine_game test makes it)"

step="data"
for f in SR.LEV SR.BMP SR.PCX SR1.PCX; do
    same "$windows_data/$f" "$linux_build/data/$f" "the default $f of the two hosts"
done

step="a scripted game on each host"
cat >"$work/keys.txt" <<'EOF'
# climb and fire, dive, run forward firing, fall back, then leave the ship to the autopilot
230 up ctrl
300 up
330 down ctrl
420 right ctrl
520 left
560 none
900 down
940 none
EOF
linux --ticks 1400 --seed 4321 --keys "$work/keys.txt" --record "$work/linux.rec" \
      --trace "$work/linux.jsonl" >/dev/null 2>"$work/linux.log" || fail "Linux skyrake-run failed"
windows --ticks 1400 --seed 4321 --keys "$work/keys.txt" --record "$work/windows.rec" \
        --trace "$work/windows.jsonl" >/dev/null 2>"$work/windows.log" ||
    fail "skyrake-run.exe failed"
same "$work/linux.rec" "$work/windows.rec" "the recordings of one scripted game"
same "$work/linux.jsonl" "$work/windows.jsonl" "the traces of one scripted game"

step="Linux recording under Wine"
windows --replay "$work/linux.rec" --trace "$work/linux-on-windows.jsonl" >/dev/null \
    2>"$work/replay-windows.log" || fail "skyrake-run.exe --replay failed"
same "$work/linux.jsonl" "$work/linux-on-windows.jsonl" "the Linux game and its replay under Wine"

step="Wine recording on Linux"
linux --replay "$work/windows.rec" --trace "$work/windows-on-linux.jsonl" >/dev/null \
    2>"$work/replay-linux.log" || fail "skyrake-run --replay failed"
same "$work/windows.jsonl" "$work/windows-on-linux.jsonl" "the Windows game and its replay on Linux"

step="the real game's recording"
if [ "$game_rec" = - ]; then
    echo "cross-host test passed: data, recordings and traces the same on Linux and under Wine"
    echo "(a build without the game: no recording of the real game to replay)"
    exit 0
fi
windows --replay "$game_rec" --trace "$work/game-on-windows.jsonl" >/dev/null \
    2>"$work/game-windows.log" || fail "skyrake-run.exe --replay of the real game failed"
linux --replay "$game_rec" --trace "$work/game-on-linux.jsonl" >/dev/null \
    2>"$work/game-linux.log" || fail "skyrake-run --replay of the real game failed"
same "$work/game-on-windows.jsonl" "$work/game-on-linux.jsonl" "the real game's replays on the two hosts"
ticks=$(grep -c '"t":' "$work/game-on-linux.jsonl")
[ "$ticks" -ge 100 ] || fail "the real game's recording replays only $ticks ticks"

step="done"
echo "cross-host test passed: data, recordings and traces the same on Linux and under Wine"
