#!/usr/bin/env bash
# play.sh -- installs what is missing, builds SkyRake and starts it in a window on the default data
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/deps.sh" play
jobs=$(nproc 2>/dev/null || echo 2)
opts=()
# A first build for playing skips the tests; a tree the tests already built keeps them.
[ -f "$root/build/CMakeCache.txt" ] || opts=(-DSKYRAKE_TESTS=OFF)
cmake -S "$root" -B "$root/build" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$root/build" --parallel "$jobs"
cd "$root/build/data"
exec "$root/build/skyrake" "$@"
