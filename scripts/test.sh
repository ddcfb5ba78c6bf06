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
bash "$root/scripts/deps.sh" test
jobs=$(nproc 2>/dev/null || echo 2)

step() { printf '\n== %s\n' "$*"; }

step "normal build"
cmake -S "$root" -B "$root/build" -G Ninja -DSKYRAKE_TESTS=ON >/dev/null
cmake --build "$root/build" --parallel "$jobs"
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

step "sanitizer build (ASan + UBSan + leaks)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DSKYRAKE_TESTS=ON -DSKYRAKE_SANITIZE=ON \
      -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$root/build-asan" --parallel "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

if [ -f "$root/tests/system/fuzz/CMakeLists.txt" ]; then
    step "fuzzers (bounded)"
    cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DSKYRAKE_FUZZ=ON -DSKYRAKE_SDL=OFF \
          -DSKYRAKE_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$root/build-fuzz" --parallel "$jobs" --target fuzz_short
fi

step "Windows build and its tests under Wine"
# The normal build above is the Linux side of the check that recordings cross between hosts.
SKYRAKE_LINUX_BUILD="$root/build" bash "$root/scripts/windows.sh"

step "the web build: the suite under node, the page in headless Chromium"
bash "$root/scripts/web.sh" --check

step "all tests passed"
