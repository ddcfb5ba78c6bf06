#!/usr/bin/env bash
# windows.sh -- the Windows build, proven under Wine:
#   1. installs what is missing (the mingw-w64 cross compiler, zlib for it, Wine, GoogleTest's
#      source, the X server and tools of the real game's checks);
#   2. builds libpng and SDL2 from Debian's own sources and GoogleTest from its Debian package,
#      for Windows, into build-windows/deps/prefix (once: a later run finds them there);
#   3. builds skyrake.exe, skyrake-run.exe and the tests into build-windows/;
#   4. runs every Windows test under Wine;
#   5. makes the release zip, build-windows/SkyRake-<version>-win64.zip.
# Exit status 0 only when all of that succeeded. Prints how long each step took.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# SKYRAKE_WINDOWS_BUILD names another build folder (the benchmarks' fresh run uses one).
out=${SKYRAKE_WINDOWS_BUILD:-$root/build-windows}
deps=$out/deps
prefix=$deps/prefix
toolchain=$root/platform/sdl/windows/mingw-w64.cmake
wine_prefix=$out/wine
jobs=$(nproc 2>/dev/null || echo 2)

# Every step's time, printed at the end (and when a step fails).
step_names=()
step_times=()
step_name=""
step_start=0
now() { date +%s.%N; }
end_step() {
    if [ -n "$step_name" ]; then
        step_names+=("$step_name")
        step_times+=("$(awk -v a="$step_start" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }')")
    fi
    step_name=""
}
step() {
    end_step
    step_name=$*
    step_start=$(now)
    printf '\n== windows: %s\n' "$*"
}
report() {
    local status=${1:-$?}
    end_step
    printf '\n== windows: time per step\n'
    local i
    for i in "${!step_names[@]}"; do
        printf '%8ss  %s\n' "${step_times[$i]}" "${step_names[$i]}"
    done
    [ "$status" = 0 ] || printf '== windows: FAILED (status %s)\n' "$status"
}
trap report EXIT
. "$root/scripts/steps.sh"
# The Wine session and the checks start with nothing of the caller's desktop: Wine's desktop
# would otherwise be the caller's screen for every program of the session.
own_environment
logs=$out/logs

step "installing what is missing"
SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" windows

# ---------------------------------------------------------------------------------------------
# The libraries for Windows. Each is built once into the prefix; its stamp holds what it was
# built from and with (the toolchain file, the options), and a run that finds the same stamp
# leaves it alone.

toolchain_sum=$(sha256sum "$toolchain" | cut -c1-16)
# dep_stamp NAME ARGS...: the stamp a build of NAME with these options would write.
dep_stamp() {
    local name=$1
    shift
    printf '%s toolchain=%s %s\n' "$name" "$toolchain_sum" "$*"
}
dep_built() { [ -f "$prefix/stamps/$1" ] && [ "$(cat "$prefix/stamps/$1")" = "$(dep_stamp "$@")" ]; }

# build_dep NAME SOURCE_DIR CMAKE_OPTION...: configures, builds and installs into the prefix.
build_dep() {
    quietly "$logs/$1.log" "building $1 for Windows" build_dep_steps "$@"
}
build_dep_steps() {
    local name=$1 source=$2
    shift 2
    local tree=$deps/build-$name
    rm -rf "$tree"
    cmake -S "$source" -B "$tree" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DSKYRAKE_WINDOWS_PREFIX="$prefix" -DSKYRAKE_WINE_PREFIX="$wine_prefix" \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build "$tree" --parallel "$jobs"
    cmake --install "$tree"
    mkdir -p "$prefix/stamps"
    dep_stamp "$name" "$@" >"$prefix/stamps/$name"
    rm -rf "$tree"
}

png_options=(-DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF)
# The game needs video, events, the game controllers and their threads, timers and the
# user's folders; no sound, no 3D API.
sdl_options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
             -DSDL_AUDIO=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
             -DSDL_RENDER_D3D=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_CCACHE=OFF)
gtest_options=(-DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON)

sources=()
dep_built libpng "${png_options[@]}" || sources+=(libpng1.6)
dep_built sdl2 "${sdl_options[@]}" || sources+=(libsdl2)
if [ ${#sources[@]} -gt 0 ]; then
    step "fetching Debian's sources: ${sources[*]}"
    rm -rf "$deps/src"
    quietly "$logs/sources.log" "fetching ${sources[*]} from Debian's source packages" \
        bash "$root/scripts/debian-source.sh" "$deps/apt" "$deps/src" "${sources[@]}"
fi
source_dir() {
    local dir
    dir=$(find "$deps/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1)
    [ -n "$dir" ] || { echo "windows.sh: no unpacked source of $1 in $deps/src" >&2; return 1; }
    echo "$dir"
}

# keep_licence NAME FILE: the licence the release zip carries for a library linked into it.
keep_licence() {
    mkdir -p "$prefix/share/licenses/$1"
    cp "$2" "$prefix/share/licenses/$1/"
}
if ! dep_built libpng "${png_options[@]}"; then
    step "libpng for Windows"
    build_dep libpng "$(source_dir libpng1.6)" "${png_options[@]}"
    keep_licence libpng "$(source_dir libpng1.6)/LICENSE"
fi
if ! dep_built sdl2 "${sdl_options[@]}"; then
    step "SDL2 for Windows"
    build_dep sdl2 "$(source_dir libsdl2)" "${sdl_options[@]}"
    keep_licence SDL2 "$(source_dir libsdl2)/LICENSE.txt"
fi
if ! dep_built gtest "${gtest_options[@]}"; then
    step "GoogleTest for Windows"
    [ -f /usr/src/googletest/CMakeLists.txt ] ||
        { echo "windows.sh: /usr/src/googletest is missing (Debian's googletest)" >&2; exit 1; }
    build_dep gtest /usr/src/googletest "${gtest_options[@]}"
fi
rm -rf "$deps/src"
# zlib and the mingw-w64 runtime (winpthreads among it) come with the cross compiler's packages.
keep_licence zlib /usr/share/doc/libz-mingw-w64/copyright
keep_licence mingw-w64-runtime /usr/share/doc/mingw-w64-x86-64-dev/copyright
keep_licence gcc-runtime /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright

# ---------------------------------------------------------------------------------------------
# A Linux build of the same tree, for the check that recorded games cross between the hosts:
# the one named by SKYRAKE_LINUX_BUILD (scripts/test.sh hands over its own), else a small one of
# this script's (skyrake-run and the data only).
linux_build=${SKYRAKE_LINUX_BUILD:-}
if [ -z "$linux_build" ]; then
    step "Linux skyrake-run for the cross-host check"
    linux_build=$out/linux
    linux_runner() {
        cmake -S "$root" -B "$linux_build" -G Ninja -DSKYRAKE_SDL=OFF -DSKYRAKE_TESTS=OFF \
              -DCMAKE_BUILD_TYPE=RelWithDebInfo
        cmake --build "$linux_build" --parallel "$jobs" --target skyrake-run sr_data
    }
    quietly "$logs/linux.log" "building the Linux skyrake-run in ${linux_build#$root/}/" linux_runner
fi

# ---------------------------------------------------------------------------------------------
# The Windows programs and their tests. CMake runs the Windows programs it builds (the data
# and icon generators) under Wine; the session is started first, with its streams on /dev/null,
# and its server stays up until the end of this script.
wine_run=$root/platform/sdl/windows/wine-run.sh
step "Wine session"
"$wine_run" "$wine_prefix" --start
end_session() { "$wine_run" "$wine_prefix" --end >/dev/null 2>&1 || true; }
trap 'status=$?; end_session; report "$status"' EXIT

step "Windows build"
windows_build() {
    cmake -S "$root" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DSKYRAKE_WINDOWS_PREFIX="$prefix" -DSKYRAKE_WINE_PREFIX="$wine_prefix" \
          -DSKYRAKE_LINUX_BUILD="$linux_build" -DSKYRAKE_TESTS=ON
    cmake --build "$out" --parallel "$jobs"
}
quietly "$logs/build.log" "building skyrake.exe, skyrake-run.exe and the tests in ${out#$root/}/" \
    windows_build

step "release zip"
release_zip() { cd "$out" && cpack -G ZIP; }
quietly "$logs/cpack.log" "making the release zip" release_zip
zip=$out/SkyRake-$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$out/CPackConfig.cmake")-win64.zip
[ -s "$zip" ] || { echo "windows.sh: cpack made no $zip" >&2; exit 1; }
echo "$zip"

step "Windows tests under Wine"
# Every test has a time limit: the ones that set none get five minutes.
# Under a loaded Wine a death test's child process now and then fails to start and the case
# ends at once with no output (seen once in a clean root, on a case that passed everywhere
# else); such a case gets one more run. A case that fails twice fails the step.
quietly_ctest "$logs/ctest.log" "the tests under Wine" --test-dir "$out" --parallel "$jobs" \
    --timeout 300 --repeat until-pass:2

step "all Windows checks passed"
