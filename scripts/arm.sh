#!/usr/bin/env bash
# arm.sh -- SkyRake for ARM Linux, built and proven under qemu in a Debian 12 root of its own:
#
#   sudo bash scripts/arm.sh [arm64|armhf] [--golden-only]        (arm64 when none is named)
#
#   1. installs debootstrap and git when missing (deps.sh arm): nothing else goes onto this
#      machine, whose packages are never upgraded, downgraded or removed;
#   2. makes a throwaway Debian 12 root (debootstrap minbase, from the mirror this machine's apt
#      uses; the bare root is kept as a tarball in /tmp/fresh-machine-check) and installs there
#      the cross compiler, qemu-user-static, the libraries of the architecture and the tools of
#      the tests (deps.sh --list cross-ARCH);
#   3. registers that root's qemu with binfmt_misc (mounted when it is not), so that the
#      architecture's programs start as any program does;
#   4. builds SkyRake for it (platform/sdl/linux/aarch64.cmake, armhf.cmake), with Debian's
#      hardening flags, and runs the whole suite under qemu, in a network of its own (the X
#      server and weston of the window checks are the build machine's, the game the ARM one);
#   5. makes the .deb (dependencies from dpkg-shlibdeps), checks it with lintian (no error, no
#      warning, and no hardening tag even with -I --pedantic), installs it in the root with apt
#      and starts what it installed there;
#   6. replays the golden games (tests/system/golden/games) with the build's runner and with the
#      installed one and compares their fingerprints with the native runner's;
#   7. takes the root and the binfmt entries away again.
# --golden-only leaves out the tests (their build and the suite): the programs, the package and
# the fingerprints only. SKYRAKE_LINUX_BUILD names a native build whose skyrake-run and data give
# the native fingerprints (scripts/test.sh hands over its own); without it a native runner is
# built in the root. Leaves in build-ARCH/: the .deb, fingerprints.txt and logs/. One line a
# step here; what each step printed is in build-ARCH/logs/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/steps.sh"

arch=arm64
golden_only=no
for arg in "$@"; do
    case $arg in
    arm64 | armhf) arch=$arg ;;
    --golden-only) golden_only=yes ;;
    -h | --help) sed -n '2,/^set /p' "$0" | sed -n 's/^# \{0,1\}//p'; exit 0 ;;
    *) echo "arm.sh: unknown argument $arg (arm.sh --help says what it takes)" >&2; exit 2 ;;
    esac
done
case $arch in
arm64) toolchain=aarch64.cmake qemu_cpu=aarch64 ;;
armhf) toolchain=armhf.cmake qemu_cpu=arm ;;
esac
if [ "$(id -u)" != 0 ]; then
    echo "arm.sh: needs root for its Debian root (chroot, mount, binfmt_misc): sudo bash scripts/arm.sh" >&2
    exit 2
fi
out=$root/build-$arch
logs=$out/logs
jobs=$(nproc 2>/dev/null || echo 2)
games=$(cd "$root/tests/system/golden/games" && ls ./*.rec | sed 's|^\./||; s|\.rec$||')
rm -rf "$logs" "$out"/*.deb "$out/fingerprints.txt"
mkdir -p "$logs"
started=$SECONDS

SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" arm

# ---------------------------------------------------------------------------------------------
# The root, and what is undone at the end: the processes left in it, its mounts, the binfmt
# entries, the root itself. Nothing of it is removed while anything is still mounted there.
base_cache=/tmp/fresh-machine-check
base=$base_cache/bookworm-minbase.tar
sysroot=$(mktemp -d /tmp/skyrake-arm-root.XXXX)
mounted=()
binfmt_dir=/proc/sys/fs/binfmt_misc
binfmt_mounted=no
binfmt_entry=skyrake-$$-$qemu_cpu
binfmt_made=no
undo() {
    local status=$? pid m
    for pid in /proc/[0-9]*; do
        [ "$(readlink "$pid/root" 2>/dev/null)" = "$sysroot" ] && kill -KILL "${pid#/proc/}" 2>/dev/null
    done
    for m in "${mounted[@]}"; do umount "$sysroot/$m" 2>/dev/null || umount -l "$sysroot/$m" || true; done
    if [ "$binfmt_made" = yes ] && [ -e "$binfmt_dir/$binfmt_entry" ]; then
        echo -1 >"$binfmt_dir/$binfmt_entry" || true
    fi
    [ "$binfmt_mounted" = no ] || umount "$binfmt_dir" 2>/dev/null || true
    if grep -q " $sysroot/" /proc/mounts; then
        echo "arm.sh: something is still mounted in $sysroot: left in place" >&2
    else
        rm -rf --one-file-system "$sysroot"
    fi
    [ "$status" = 0 ] || echo "arm.sh: FAILED (status $status) after $((SECONDS - started)) s" >&2
    exit "$status"
}
trap undo EXIT
trap 'exit 130' INT TERM

# in_root COMMAND...: COMMAND in the root, with a clean environment.
in_root() {
    chroot "$sysroot" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}
# in_private_root COMMAND...: the same in a network of its own, where only the loopback is up.
# An X server in the root then has display names of its own: the machine's X servers (whose
# abstract sockets a chroot would share) are out of its reach.
in_private_root() {
    unshare --net chroot "$sysroot" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        /bin/sh -c 'ip link set lo up && exec "$@"' sh "$@"
}

make_root() {
    if [ ! -f "$base" ]; then
        mkdir -p "$base_cache"
        # The Debian mirror is the one this machine's apt reads.
        local mirror
        mirror=$(awk '/^URIs:/ { print $2; exit }' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
        [ -n "$mirror" ] ||
            mirror=$(awk '$1 == "deb" && $3 == "bookworm" { print $2; exit }' /etc/apt/sources.list 2>/dev/null || true)
        local made
        made=$(mktemp -d /tmp/skyrake-debootstrap.XXXX)
        debootstrap --variant=minbase bookworm "$made" ${mirror:+"$mirror"}
        tar -C "$made" -cf "$base.part" . && mv "$base.part" "$base"
        rm -rf --one-file-system "$made"
    fi
    tar -C "$sysroot" -xf "$base"
    chmod 755 "$sysroot"
    cp /etc/resolv.conf "$sysroot/etc/"
    # The machine's own trust anchors, as it has them (ca-certificates picks them up there).
    if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
        mkdir -p "$sysroot/usr/local/share/ca-certificates"
        cp /usr/local/share/ca-certificates/*.crt "$sysroot/usr/local/share/ca-certificates/"
    fi
}
quietly "$logs/root.log" "making a bare Debian 12 root in $sysroot" make_root
# The mounts are made here and not in a step's subshell: undo needs to know them. /dev/shm is
# the root's own, as on a real machine.
for m in proc sys dev dev/pts; do
    mount --bind "/$m" "$sysroot/$m"
    mounted=("$m" "${mounted[@]}")
done
mkdir -p "$sysroot/dev/shm"
mount -t tmpfs -o size=1g tmpfs "$sysroot/dev/shm"
mounted=(dev/shm "${mounted[@]}")

install_cross() {
    local packages
    packages=$(bash "$root/scripts/deps.sh" --list "cross-$arch")
    in_root dpkg --add-architecture "$arch"
    in_root apt-get -o DPkg::Lock::Timeout=600 update
    # shellcheck disable=SC2086
    in_root apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends $packages
}
quietly "$logs/packages.log" "installing the $arch cross compiler, qemu and libraries there" install_cross

# The root's emulator, for every program of the architecture: the kernel opens it now (the F
# flag), so it serves within the root and without.
register_qemu() {
    if ! mountpoint -q "$binfmt_dir"; then
        mount -t binfmt_misc binfmt_misc "$binfmt_dir"
        binfmt_mounted=yes
    fi
    local rule=$sysroot/usr/lib/binfmt.d/qemu-$qemu_cpu.conf
    [ -f "$rule" ] || { echo "no $rule in the root (qemu-user-static)"; return 1; }
    sed "s|^:qemu-$qemu_cpu:|:$binfmt_entry:|; s|:/usr/libexec/qemu-binfmt/|:$sysroot/usr/libexec/qemu-binfmt/|" \
        "$rule" >"$binfmt_dir/register"
    binfmt_made=yes
    cat "$binfmt_dir/$binfmt_entry"
}
# Run here and not in a subshell: undo needs to know what was registered and mounted.
printf 'registering qemu-%s with binfmt_misc ... ' "$qemu_cpu"
if register_qemu >"$logs/binfmt.log" 2>&1; then echo done; else
    echo FAILED; tail -n 20 "$logs/binfmt.log" >&2; exit 1; fi

# The checkout as it is (its untracked files too, less what git ignores), without .git.
copy_sources() {
    mkdir -p "$sysroot/work/skyrake"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf -) | tar -C "$sysroot/work/skyrake" -xf -
}
quietly "$logs/sources.log" "copying the sources there" copy_sources

build=/work/build-$arch
build_arm() {
    local tests=ON
    [ "$golden_only" = no ] || tests=OFF
    in_root cmake -S /work/skyrake -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE=/work/skyrake/platform/sdl/linux/$toolchain -DSKYRAKE_TESTS=$tests
    in_root cmake --build "$build" --parallel "$jobs"
}
what=everything
[ "$golden_only" = no ] || what="the programs"
quietly "$logs/build.log" "building $what for $arch" build_arm

if [ "$golden_only" = no ]; then
    # Every test has a time limit: under qemu the slowest need more than the five minutes the
    # native suite gives them.
    suite() { in_private_root ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 900; }
    quietly "$logs/suite.log" "running the whole suite under qemu-$qemu_cpu" suite
    grep -E '^[0-9]+% tests passed' "$logs/suite.log"
fi

make_deb() { in_root sh -c "cd '$build' && cpack -G DEB"; }
quietly "$logs/cpack.log" "making the $arch Debian package" make_deb
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$logs/cpack.log" | tail -n 1)
[ -n "$deb" ] && [ -s "$sysroot$deb" ] || { echo "arm.sh: CPack named no .deb (see $logs/cpack.log)" >&2; exit 1; }
cp "$sysroot$deb" "$out/"
deb_name=$(basename "$deb")

check_deb() {
    local fields
    fields=$(in_root dpkg-deb --field "$deb" Architecture Depends)
    echo "$fields"
    grep -qx "Architecture: $arch" <<<"$fields" || { echo "not a package for $arch"; return 1; }
    grep -q 'libc6 (>= ' <<<"$fields" || { echo "no versioned libc6 from dpkg-shlibdeps"; return 1; }
    # lintian would rather not run as root; that line is no finding.
    in_root lintian --fail-on error,warning "$deb"
    in_root lintian -I --pedantic "$deb" >"$logs/lintian-pedantic.txt" 2>&1 || true
    cat "$logs/lintian-pedantic.txt"
    if grep -E '^[EW]: |hardening-' "$logs/lintian-pedantic.txt"; then
        echo "lintian -I --pedantic: the findings above"
        return 1
    fi
}
quietly "$logs/lintian.log" "checking $deb_name with lintian" check_deb

install_deb() {
    in_root apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "$deb"
    in_root dpkg-query -W skyrake
    in_root /usr/games/skyrake --version
    in_root /usr/games/skyrake-run --ticks 200 --seed 7 --fingerprint
}
quietly "$logs/install.log" "installing it in the root and starting it under qemu" install_deb

# The native fingerprints: the build named by SKYRAKE_LINUX_BUILD, else a runner of the root's
# own compiler, for this machine.
native_runner() {
    in_root cmake -S /work/skyrake -B /work/build-native -G Ninja -DSKYRAKE_SDL=OFF -DSKYRAKE_TESTS=OFF
    in_root cmake --build /work/build-native --parallel "$jobs" --target skyrake-run sr_data
}
if [ -n "${SKYRAKE_LINUX_BUILD:-}" ]; then
    native=("$SKYRAKE_LINUX_BUILD/skyrake-run" --data "$SKYRAKE_LINUX_BUILD/data")
    golden=$root/tests/system/golden/games
else
    quietly "$logs/native.log" "building the native runner there" native_runner
    native=(in_root /work/build-native/skyrake-run --data /work/build-native/data)
    golden=/work/skyrake/tests/system/golden/games
fi
fingerprints() {
    local game n b i
    for game in $games; do
        n=$("${native[@]}" --replay "$golden/$game.rec" --fingerprint)
        b=$(in_root "$build/skyrake-run" --data "$build/data" \
                --replay "/work/skyrake/tests/system/golden/games/$game.rec" --fingerprint)
        i=$(in_root /usr/games/skyrake-run --replay "/work/skyrake/tests/system/golden/games/$game.rec" \
                --fingerprint)
        printf '%-10s %s %s\n' "$game" "$(dpkg --print-architecture)" "$n"
        printf '%-10s %s %s (the build)\n' "$game" "$arch" "$b"
        printf '%-10s %s %s (the installed package)\n' "$game" "$arch" "$i"
        [ -n "$n" ] && [ "$n" = "$b" ] && [ "$n" = "$i" ] || { echo "$game: the fingerprints differ"; return 1; }
    done
}
quietly "$out/fingerprints.txt" "comparing the golden games' fingerprints with the native runner's" fingerprints
sed 's/^/  /' "$out/fingerprints.txt"

echo "$out/$deb_name"
echo "arm.sh: $arch done in $((SECONDS - started)) s"
