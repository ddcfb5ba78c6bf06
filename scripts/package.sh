#!/usr/bin/env bash
# package.sh -- the Debian package in one command: installs what is missing (scripts/deps.sh
# package), builds SkyRake in build/, makes the .deb there with CPack, checks it with lintian
# (no error and no warning may remain) and prints its path.
#   bash scripts/package.sh
#   sudo apt install ./build/skyrake_<version>_<arch>.deb        then installs it
#   sudo bash packaging/check-deb.sh build/skyrake_<version>_<arch>.deb --window
#                                                 tries it on a bare Debian 12
# What each step printed is in build/logs/; a step that fails shows the end of its log.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/steps.sh"
case ${1:-} in
'') ;;
-h|--help) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
*) echo "package.sh: no options but --help" >&2; exit 2 ;;
esac
build=$root/build
logs=$build/logs
SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" package
jobs=$(nproc 2>/dev/null || echo 2)

opts=()
# A first build for the package skips the tests; a tree the tests already built keeps them.
[ -f "$build/CMakeCache.txt" ] || opts=(-DSKYRAKE_TESTS=OFF)
build() {
    cmake -S "$root" -B "$build" -G Ninja "${opts[@]}"
    cmake --build "$build" --parallel "$jobs"
}
make_deb() {
    (cd "$build" && cpack -G DEB)
}
check_deb() {
    # lintian would rather not run as root; that line is no finding.
    lintian --fail-on error,warning "$deb"
}
quietly "$logs/build.log" "building SkyRake in build/" build
quietly "$logs/cpack.log" "making the Debian package" make_deb
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$logs/cpack.log" | tail -n 1)
if [ -z "$deb" ] || [ ! -s "$deb" ]; then
    echo "package.sh: CPack named no .deb (see $logs/cpack.log)" >&2
    exit 1
fi
quietly "$logs/lintian.log" "checking it with lintian" check_deb
echo "$deb"
