#!/usr/bin/env bash
# package.sh -- the Debian package in one command: installs what is missing (scripts/deps.sh
# package), builds SkyRake in build/, makes the .deb there with CPack, checks it with lintian
# (no error and no warning may remain) and prints its path.
#   bash scripts/package.sh                  make and check the .deb
#   bash scripts/package.sh --bare-debian    then install it on a bare Debian 12 and start it
#                                            there (packaging/check-deb.sh --window; root)
#   sudo apt install ./build/skyrake_<version>_<arch>.deb    installs what it made
# What each step printed is in build/logs/; a step that fails shows the end of its log.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/steps.sh"
bare=no
case ${1:-} in
'') ;;
--bare-debian) bare=yes ;;
-h|--help) sed -n '2,/^set /p' "$0" | sed -n 's/^# \{0,1\}//p'; exit 0 ;;
*) echo "package.sh: unknown option $1 (package.sh --help lists them)" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "package.sh: one option at most" >&2; exit 2; }
if [ "$bare" = yes ] && [ "$(id -u)" != 0 ]; then
    echo "package.sh: --bare-debian needs root (sudo bash scripts/package.sh --bare-debian)" >&2
    exit 2
fi
build=$root/build
logs=$build/logs
SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" package
make_deb() {
    (cd "$build" && cpack -G DEB)
}
check_deb() {
    # lintian would rather not run as root; that line is no finding.
    lintian --fail-on error,warning "$deb"
}
quietly "$logs/build.log" "building SkyRake in build/" player_build "$root" "$build"
quietly "$logs/cpack.log" "making the Debian package" make_deb
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$logs/cpack.log" | tail -n 1)
if [ -z "$deb" ] || [ ! -s "$deb" ]; then
    echo "package.sh: CPack named no .deb (see $logs/cpack.log)" >&2
    exit 1
fi
quietly "$logs/lintian.log" "checking it with lintian" check_deb
if [ "$bare" = yes ]; then
    quietly "$logs/bare-debian.log" "installing it on a bare Debian 12 and starting it there" \
        bash "$root/packaging/check-deb.sh" "$deb" --window
fi
echo "$deb"
