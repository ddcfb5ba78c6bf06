#!/usr/bin/env bash
# test.sh -- installs what is missing, builds SkyRake and runs every test:
#   1. the whole suite in a normal build (unit tests, the headless runner, the data checks,
#      the real window under Xvfb, a short soak);
#   2. the whole suite again with AddressSanitizer, UBSan and leak checking;
#   3. each libFuzzer target for a bounded time;
#   4. the Windows build and its tests under Wine, and the Windows zip (scripts/windows.sh);
#   5. the web build (scripts/web.sh --check): the suite and the golden games under node, and
#      the page in headless Chromium.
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

step "all tests passed"
