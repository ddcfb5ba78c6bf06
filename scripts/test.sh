#!/usr/bin/env bash
# test.sh -- installs what is missing, builds SkyRake and runs every test:
#   1. the whole suite in a normal build (unit tests, the headless runner, the data checks,
#      the real window under Xvfb, a short soak);
#   2. the whole suite again with AddressSanitizer, UBSan and leak checking;
#   3. each libFuzzer target for a bounded time;
#   4. the Windows build and its tests under Wine, and the Windows zip (scripts/windows.sh);
#   5. the web build (scripts/web.sh --check): the suite and the golden games under node, and
#      the page in headless Chromium;
#   6. ARM Linux (scripts/arm.sh, as root: sudo when you are not): the arm64 and armhf programs
#      and .debs (lintian, installed and started under qemu), and the golden games' fingerprints
#      the same on amd64, arm64 and armhf.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/steps.sh"
# Every check starts the display it needs; nothing of the caller's desktop reaches them.
own_environment
logs=$root/build/logs
SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" test
jobs=$(nproc 2>/dev/null || echo 2)

step() { printf '\n== %s\n' "$*"; }
# build_tree DIR CMAKE_OPTION...: configures and builds everything in DIR.
build_tree() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@"
    cmake --build "$dir" --parallel "$jobs"
}

step "normal build"
quietly "$logs/build.log" "building everything in build/" build_tree "$root/build" -DSKYRAKE_TESTS=ON
quietly_ctest "$logs/ctest.log" "the suite in build/" --test-dir "$root/build" --parallel "$jobs"

step "sanitizer build (ASan + UBSan + leaks)"
quietly "$logs/build-asan.log" "building everything in build-asan/" build_tree "$root/build-asan" \
    -DSKYRAKE_TESTS=ON -DSKYRAKE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    quietly_ctest "$logs/ctest-asan.log" "the suite in build-asan/" --test-dir "$root/build-asan" \
    --parallel "$jobs"

if [ -f "$root/tests/system/fuzz/CMakeLists.txt" ]; then
    step "fuzzers (bounded)"
    quietly "$logs/build-fuzz.log" "building the fuzzers in build-fuzz/" build_tree "$root/build-fuzz" \
        -DSKYRAKE_FUZZ=ON -DSKYRAKE_SDL=OFF -DSKYRAKE_TESTS=OFF \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
    cmake --build "$root/build-fuzz" --parallel "$jobs" --target fuzz_short
fi

step "Windows build and its tests under Wine"
# The normal build above is the Linux side of the check that recordings cross between hosts.
SKYRAKE_LINUX_BUILD="$root/build" bash "$root/scripts/windows.sh"

step "the web build: the suite under node, the page in headless Chromium"
bash "$root/scripts/web.sh" --check

step "ARM Linux: the packages under qemu; the golden games on amd64, arm64 and armhf"
# The normal build is the native side of the fingerprints.
as_root=()
[ "$(id -u)" = 0 ] || as_root=(sudo)
"${as_root[@]}" env SKYRAKE_LINUX_BUILD="$root/build" bash "$root/scripts/arm.sh" arm64 --golden-only
"${as_root[@]}" env SKYRAKE_LINUX_BUILD="$root/build" bash "$root/scripts/arm.sh" armhf --golden-only
# Each run compared its own fingerprints with the native ones; here all three architectures
# side by side, every golden game in each.
same_fingerprints() {
    local game prints
    for game in $(cd "$root/tests/system/golden/games" && ls ./*.rec | sed 's|^\./||; s|\.rec$||'); do
        prints=$(awk -v g="$game" '$1 == g { print $2, $3 }' "$root/build-arm64/fingerprints.txt" \
                     "$root/build-armhf/fingerprints.txt" | sort -u)
        echo "$prints"
        for arch in "$(dpkg --print-architecture)" arm64 armhf; do
            grep -q "^$arch " <<<"$prints" || { echo "$game: no fingerprint for $arch"; return 1; }
        done
        [ "$(awk '{ print $2 }' <<<"$prints" | sort -u | wc -l)" = 1 ] ||
            { echo "$game: the fingerprints differ"; return 1; }
    done
}
quietly "$logs/golden-arches.log" "the golden games' fingerprints: amd64, arm64 and armhf the same" \
    same_fingerprints

step "all tests passed"
