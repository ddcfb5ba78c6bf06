#!/usr/bin/env bash
# check-deb.sh -- installs the Debian package on a bare Debian 12 and starts what it installed.
#
#   sudo bash packaging/check-deb.sh BUILD/skyrake_<version>_<arch>.deb [--window]
#
# Unpacks a minimal Debian 12 root (made once with debootstrap and kept as a tarball in
# /tmp/fresh-machine-check), installs the package there with apt-get, which brings its
# dependencies from Debian's archive, runs Debian's lintian there on the package (no error, no
# warning), then runs `skyrake --help`, `skyrake --version` and the headless runner on the
# installed data, as a user whose PATH has /usr/games, and removes the package again. With
# --window it also installs Xvfb there and keeps the game running in a real window for a few
# seconds. Needs root and the network to Debian's archive; takes a few minutes. Not one of the
# default tests (which run lintian on the package too).
set -uo pipefail
deb=${1:-}
window=no
[ "${2:-}" = --window ] && window=yes
if [ -z "$deb" ] || [ ! -f "$deb" ] || [ $# -gt 2 ] || { [ $# = 2 ] && [ $window = no ]; }; then
    echo "usage: check-deb.sh PACKAGE.deb [--window]" >&2
    exit 2
fi
[ "$(id -u)" = 0 ] || { echo "check-deb.sh: needs root (chroot, mount)" >&2; exit 2; }
deb=$(readlink -f "$deb")

cache=/tmp/fresh-machine-check
base=$cache/bookworm-minbase.tar
mkdir -p "$cache"
if [ ! -f "$base" ]; then
    command -v debootstrap >/dev/null ||
        { apt-get -o DPkg::Lock::Timeout=600 update -qq &&
          apt-get -o DPkg::Lock::Timeout=600 install -y -qq debootstrap >/dev/null; } || exit 1
    mirror=$(awk '/^URIs:/{print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null)
    made=$(mktemp -d)
    echo "making a bare Debian 12 root..." >&2
    debootstrap --variant=minbase bookworm "$made" ${mirror:+"$mirror"} >"$cache/debootstrap.log" 2>&1 ||
        { echo "debootstrap failed: see $cache/debootstrap.log" >&2; exit 1; }
    tar -C "$made" -cf "$base" . && rm -rf "$made"
fi

root=$(mktemp -d /tmp/skyrake-deb-root.XXXX)
tar -C "$root" -xf "$base"
cp /etc/resolv.conf "$root/etc/" 2>/dev/null
cp "$deb" "$root/tmp/"
mounted=()
for m in proc sys dev dev/pts; do
    mount --bind "/$m" "$root/$m" && mounted=("$m" "${mounted[@]}")
done
cleanup() { for m in "${mounted[@]}"; do umount "$root/$m" 2>/dev/null; done; }
trap cleanup EXIT

# Everything below runs inside the bare root, as a fresh machine would.
read -r -d '' inside <<'SCRIPT'
set -u
failed=0
check() {  # check WHAT COMMAND...: runs COMMAND, says ok or FAILED with its status
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED ($?): $what"; failed=1; fi
}
export DEBIAN_FRONTEND=noninteractive
quiet() {  # quiet COMMAND...: its output only when it fails
    "$@" >/tmp/quiet.log 2>&1 || { local s=$?; tail -n 30 /tmp/quiet.log; return $s; }
}
quiet apt-get update || { echo "FAILED: apt-get update"; exit 1; }
check "apt-get install the package and what it depends on" \
    quiet apt-get install -y --no-install-recommends /tmp/*.deb
check "dpkg lists the package as installed" dpkg-query -W skyrake
check "dpkg gives its section as games" sh -c 'test "$(dpkg-query -W -f="\${Section}" skyrake)" = games'
for f in /usr/games/skyrake /usr/games/skyrake-run /usr/libexec/skyrake/skyrake \
         /usr/share/games/skyrake/SR.LEV /usr/share/games/skyrake/SR.BMP \
         /usr/share/games/skyrake/SR.PCX /usr/share/games/skyrake/SR1.PCX \
         /usr/share/icons/hicolor/256x256/apps/skyrake.png \
         /usr/share/man/man6/skyrake.6.gz /usr/share/man/man6/skyrake-run.6.gz \
         /usr/share/doc/skyrake/copyright /usr/share/doc/skyrake/changelog.gz; do
    check "installed $f" test -s "$f"
done
check "apt-get install lintian" quiet apt-get install -y --no-install-recommends lintian
# lintian says it would rather not run as root; that line is no finding.
check "lintian finds no error and no warning in the package" \
    sh -c 'lintian --fail-on error,warning /tmp/*.deb >/tmp/lintian.log 2>&1; s=$?
           grep -v "running with root privileges" /tmp/lintian.log; exit $s'
check "a .desktop entry" sh -c 'ls /usr/share/applications/*.desktop'
check "AppStream metainfo" sh -c 'ls /usr/share/metainfo/*.metainfo.xml'
# No display here: --help and --version must answer without one.
unset DISPLAY WAYLAND_DISPLAY
check "skyrake --help" sh -c 'timeout 20 skyrake --help >/tmp/help.txt && head -n 3 /tmp/help.txt'
check "skyrake --version" sh -c 'timeout 20 skyrake --version'
check "skyrake-run plays 200 ticks on the installed data" \
    sh -c 'cd /tmp && timeout 120 skyrake-run --ticks 200 --seed 7 --trace /tmp/trace.jsonl &&
           test "$(wc -l </tmp/trace.jsonl)" -gt 200'
if [ "$WINDOW" = yes ]; then
    check "apt-get install Xvfb" quiet apt-get install -y --no-install-recommends xvfb x11-utils
    Xvfb :71 -screen 0 800x600x24 -nolisten tcp >/tmp/xvfb.log 2>&1 &
    xvfb=$!
    sleep 2
    # The game runs until its window is closed: still running after 6 seconds is a pass.
    DISPLAY=:71 timeout 6 skyrake >/tmp/game.log 2>&1
    status=$?
    if [ $status = 124 ]; then echo "ok: skyrake ran 6 s in a window"; else
        echo "FAILED ($status): skyrake in a window:"; cat /tmp/game.log; failed=1; fi
    DISPLAY=:71 timeout 6 skyrake >/dev/null 2>&1 &
    game=$!
    sleep 3
    # The desktop entry's name is the app id; the desktop finds the window by its class.
    app_id=$(basename /usr/share/applications/*.desktop .desktop)
    DISPLAY=:71 xwininfo -root -tree | grep -i -e skyrake
    check "the window's class is $app_id" \
        sh -c "DISPLAY=:71 xwininfo -root -tree | grep -q -F '\"$app_id\")'"
    wait $game
    kill $xvfb 2>/dev/null
    wait $xvfb
fi
check "apt-get remove the package" quiet apt-get remove -y skyrake
check "nothing of it is left" \
    sh -c '! ls /usr/libexec/skyrake /usr/share/games/skyrake /usr/games/skyrake /usr/share/man/man6/skyrake.6.gz 2>/dev/null'
exit $failed
SCRIPT

echo "installing $(basename "$deb") in $root ..." >&2
start=$(date +%s)
# A user's PATH on Debian, which has the games in it (root's has not).
chroot "$root" /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games:/usr/sbin:/sbin \
    HOME=/root WINDOW=$window \
    /bin/bash -c "$inside" </dev/null 2>&1 | tee "$root.log"
status=${PIPESTATUS[0]}
cleanup
trap - EXIT
echo "exit $status after $(( $(date +%s) - start )) s (log: $root.log)"
[ "$status" = 0 ] && rm -rf "$root"
exit "$status"
