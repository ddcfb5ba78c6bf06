#!/usr/bin/env bash
# play.sh -- installs what is missing, builds SkyRake and starts it in a window on the default
# data. Its arguments go to the game and mean what they mean in the folder it was started from
# (bash scripts/play.sh --play game.rec); a --data of the player's own wins over the default.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/steps.sh"
logs=$root/build/logs
SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" play
quietly "$logs/build.log" "building the game in build/" player_build "$root" "$root/build" skyrake sr_data
# The game reads its data from the folder --data names, the last one counting: the player's own
# comes after this one.
exec "$root/build/skyrake" --data "$root/build/data" "$@"
