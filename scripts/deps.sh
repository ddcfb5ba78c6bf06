#!/usr/bin/env bash
# deps.sh -- installs the Debian packages SkyRake needs, only those that are missing.
#   deps.sh play   what building and playing the game needs
#   deps.sh test   that, plus what the tests, fuzzers, benchmarks and the X server checks need
#   deps.sh windows  what the Windows build and its checks under Wine need (scripts/windows.sh)
set -euo pipefail
profile=${1:-test}
# libwayland-dev: the game draws into Wayland windows with buffers of its own.
need=(g++ make cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev libwayland-dev)
if [ "$profile" = windows ]; then
  # The cross compiler and zlib for it, GoogleTest's source, dpkg-source for Debian's sources of
  # SDL2 and libpng, Wine, and the X server and tools that the real game's checks use.
  # The Linux build beside it (skyrake-run for the cross-host check) needs the first line.
  need=(g++ cmake ninja-build pkg-config libpng-dev zlib1g-dev libwayland-dev
        g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest dpkg-dev
        wine64 xvfb xauth xdotool x11-utils imagemagick)
fi
if [ "$profile" = test ]; then
  need+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
         xvfb xauth xdotool x11-utils xfonts-base wmctrl imagemagick netpbm
         desktop-file-utils appstream dpkg-dev file lintian
         # the Wayland check: weston on Xvfb, libdecor's title bars, OpenGL by EGL for SDL's
         # renderer (Mesa's software rasteriser where there is no GPU)
         weston libdecor-0-plugin-1-cairo libegl1 libgl1 libegl-mesa0 libgl1-mesa-dri)
fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
echo "installing: ${missing[*]}" >&2
# Others install packages at the same time: wait for dpkg's lock rather than fail.
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
