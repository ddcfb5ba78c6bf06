#!/usr/bin/env bash
# deps.sh -- installs the Debian packages SkyRake needs, only those that are missing. Each
# command in scripts/ names its own profile here:
#   deps.sh play       building and playing the game (play.sh), and what the Debian package
#                      depends on and recommends for the desktop it runs on
#   deps.sh test       that, plus what the tests, fuzzers, benchmarks and the window checks
#                      need (test.sh, bench.sh)
#   deps.sh windows    the Windows build and its checks under Wine (windows.sh)
#   deps.sh web        the web build and its server (web.sh, web.sh --build-only)
#   deps.sh web-check  that, plus the web checks under node and in headless Chromium
#                      (web.sh --check)
#   deps.sh package    the Debian package and its checks (package.sh)
#   deps.sh arm        what arm.sh needs on the machine itself: debootstrap and git (all else goes into
#                      the Debian root arm.sh makes, never onto the machine)
#   deps.sh --list cross-arm64 (or cross-armhf)
#                      what arm.sh installs in that root for a build for arm64 (armhf), its
#                      suite under qemu and its package; the packages of the other architecture
#                      carry it (libsdl2-dev:arm64), and --list is all this profile does
#   deps.sh flatpak    the Flatpak build and its offline check (packaging/flatpak/check.sh)
#   deps.sh --list PROFILE   names the packages of PROFILE here, installed or not
# Says in one line what it installs; apt's own lines go to a log (SKYRAKE_LOGS, default
# build/logs/ of the checkout), named with its last lines when apt fails.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/steps.sh"
list=no
if [ "${1:-}" = --list ]; then
    list=yes
    shift
fi
profile=${1:-test}

# The native build: the compiler, CMake and the libraries the game links.
# libwayland-dev: the game draws into Wayland windows with buffers of its own.
build=(g++ make cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev libwayland-dev)
# What the Debian package depends on beyond the libraries' own packages, and recommends
# (packaging/cpack-deb.cmake): SDL 2.26 makes every Wayland window an EGL one, through the
# GL vendor-neutral loaders and Mesa's drivers (its software rasteriser where there is no GPU);
# a Wayland window's title bar and close button are libdecor's plugin's.
runtime=(libegl1 libgl1)
wayland=(libegl-mesa0 libgl1-mesa-dri libdecor-0-plugin-1-cairo)
# The web build: Emscripten and node; dpkg-source and xz for Debian's sources of zlib and
# libpng (scripts/debian-source.sh).
web=(cmake ninja-build emscripten nodejs dpkg-dev xz-utils)

on_wayland() { [ -n "${WAYLAND_DISPLAY:-}" ] || [ "${XDG_SESSION_TYPE:-}" = wayland ]; }

case $profile in
play)
    need=("${build[@]}" "${runtime[@]}")
    on_wayland && need+=("${wayland[@]}")
    ;;
test)
    need=("${build[@]}" "${runtime[@]}" "${wayland[@]}"
          libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          xvfb xauth xdotool x11-utils xfonts-base wmctrl imagemagick netpbm
          desktop-file-utils appstream dpkg-dev file lintian
          # the Wayland check: weston on Xvfb
          weston)
    ;;
windows)
    # The cross compiler and zlib for it, GoogleTest's source, dpkg-source for Debian's sources of
    # SDL2 and libpng, Wine, and the X server and tools that the real game's checks use.
    # The Linux build beside it (skyrake-run for the cross-host check) needs the first line.
    need=(g++ cmake ninja-build pkg-config libpng-dev zlib1g-dev libwayland-dev
          g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev
          wine64 xvfb xauth xdotool x11-utils imagemagick)
    ;;
web)
    need=("${web[@]}")
    ;;
web-check)
    # The checks compare with the native headless runner; GoogleTest's source for the suites
    # built for the web; Chromium and a font for the page; the data checks' picture tools.
    need=("${web[@]}" "${build[@]}" googletest chromium fonts-dejavu-core imagemagick netpbm)
    # Debian's nodejs comes without npm, which is a package of its own there; a node from
    # elsewhere brings its own npm, and Debian's would conflict with it.
    command -v npm >/dev/null || need+=(npm)
    ;;
package)
    # CPack's Debian generator reads the programs' libraries with file and dpkg-shlibdeps, and
    # builds the package with fakeroot's help; lintian checks it.
    need=("${build[@]}" "${runtime[@]}" dpkg-dev file fakeroot lintian)
    ;;
arm)
    # debootstrap makes the root; git names the checkout's files that go into it.
    need=(debootstrap git)
    ;;
cross-arm64 | cross-armhf)
    arch=${profile#cross-}
    # Run on the build machine: the cross compiler and emulator, the native build of the
    # runner (the fingerprints' reference) and the tools the tests and the package's checks
    # call, the X server and weston among them; `ip` brings up the loopback of the private
    # network the suite runs in.
    need=("crossbuild-essential-$arch" qemu-user-static g++ cmake ninja-build pkg-config
          libpng-dev zlib1g-dev dpkg-dev file fakeroot lintian iproute2
          xvfb xauth xdotool x11-utils xfonts-base wmctrl imagemagick netpbm
          desktop-file-utils appstream weston)
    # Of the other architecture: what the programs and the tests link, and what the game loads
    # as it runs (EGL and OpenGL, Mesa's drivers, libdecor's plugin).
    for p in libsdl2-dev libpng-dev zlib1g-dev libwayland-dev libgtest-dev libgmock-dev \
             "${runtime[@]}" "${wayland[@]}"; do
        need+=("$p:$arch")
    done
    if [ "$list" != yes ]; then
        echo "deps.sh: $profile is for arm.sh's Debian root: deps.sh --list $profile names it" >&2
        exit 2
    fi
    ;;
flatpak)
    # The native runner to compare with, flatpak and flatpak-builder (with git and the ELF tools
    # it calls), debootstrap for the stand-in runtime's root, Xvfb for the game's window, and
    # the desktop entry's and the metainfo's validators.
    need=("${build[@]}" flatpak flatpak-builder ostree git binutils elfutils debootstrap xvfb
          desktop-file-utils appstream)
    ;;
*)
    echo "deps.sh: no profile $profile (play, test, windows, web, web-check, package, arm," \
         "cross-arm64, cross-armhf, flatpak)" >&2
    exit 2
    ;;
esac

if [ "$list" = yes ]; then
    printf '%s\n' "${need[@]}" | awk '!seen[$0]++'
    exit 0
fi
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
if [ "$(id -u)" != 0 ]; then
    sudo=sudo
    # A password is asked for here, on a line of its own, and not in the middle of the step.
    sudo -v
fi
apt_install() {
    # Others install packages at the same time: wait for dpkg's lock rather than fail.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}"
}
logs=${SKYRAKE_LOGS:-$root/build/logs}
what=packages
[ ${#missing[@]} -gt 1 ] || what=package
quietly "$logs/deps-$profile.log" "installing ${#missing[@]} Debian $what ($profile): ${missing[*]}" apt_install
