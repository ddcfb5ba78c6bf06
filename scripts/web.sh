#!/usr/bin/env bash
# web.sh -- SkyRake in the browser: installs what is missing, builds the site and the headless
# runner for node, and serves the site on 127.0.0.1 for a player; or runs the web checks.
#   web.sh                 build, then serve (Ctrl+C stops the server)
#   web.sh --build-only    build what the checks use and run nothing: build-web/site/,
#                          build-web/skyrake-run.js, the suites for node, puppeteer-core
#   web.sh --check         build that and run the checks; no server (the test command runs this)
#   web.sh --serve         serve what is built, without building
# Options: --port N (default 8317, the first free one from there); --dir DIR builds in DIR
# instead of build-web/. CHROMIUM=/path/to/chromium picks the browser of the page checks
# (default: chromium on the PATH).
#
# What it makes, all under build-web/ (the native build it compares with is build/):
#   deps/        zlib and libpng built for the web from Debian's own sources, and (for the
#                checks) GoogleTest from Debian's googletest sources, each once (kept while
#                their version stands)
#   site/        every file a static server needs for the game, and nothing else
#   skyrake-run.js (+ .wasm)   the headless runner under node, on host paths
#   npm/         puppeteer-core as package-lock.json pins it
#   page-shots/  screenshots of the page in headless Chromium
#   logs/        what each step printed; a step that fails names its log and shows its end
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
web="$root/build-web"
native="$root/build"
mode=play
port=8317
while [ $# -gt 0 ]; do
    case $1 in
    --build-only) mode=build ;;
    --check) mode=check ;;
    --serve) mode=serve ;;
    --port) [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
            port=$2; shift ;;
    --port=*) port=${1#--port=} ;;
    --dir) [ $# -ge 2 ] || { echo "web.sh: --dir needs a folder" >&2; exit 2; }
           web=$(mkdir -p "$2" && cd "$2" && pwd); shift ;;
    -h|--help) sed -n '2,/^set /p' "$0" | sed -n 's/^# \{0,1\}//p'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (web.sh --help lists them)" >&2; exit 2 ;;
    esac
    shift
done
case $port in ''|*[!0-9]*) echo "web.sh: --port needs a number" >&2; exit 2 ;; esac
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6

. "$root/scripts/steps.sh"
# The checks start what they need (the browser headless, the server on a port of their own);
# nothing of the caller's desktop reaches them.
[ "$mode" != check ] || own_environment
logs=$web/logs
step() { printf '\n== %s\n' "$*"; }
started=$(date +%s)

# Emscripten's tools run on node; the node on the PATH may not look where Debian keeps the
# modules they need (acorn), and Emscripten 3.1.6's loader fetches its .wasm in a way node's
# own fetch refuses (see platform/web/toolchain.cmake).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
node_run=(node --no-experimental-fetch)

# ---------------------------------------------------------------------------------------------
# Packages

install_web_packages() {
    local profile=web
    [ "$mode" = play ] || profile=web-check
    SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" "$profile"
}

# ---------------------------------------------------------------------------------------------
# zlib, libpng and GoogleTest for the web
#
# Debian's Emscripten ships no ports and a frozen cache, so what the node programs link (zlib
# and libpng for the headless runner's pictures, GoogleTest for the suites) is built here from
# Debian's own sources, into deps/prefix, once per version.

build_zlib() {   # SRC_DIR PREFIX
    local src=$1 prefix=$2 obj=$2/obj/zlib f
    # Debian's zlib source lacks the win32/ folder that its own CMake build names, so the files
    # are compiled directly, as its Makefile lists them.
    mkdir -p "$obj" "$prefix/lib" "$prefix/include"
    for f in adler32 crc32 deflate infback inffast inflate inftrees trees zutil \
             compress uncompr gzclose gzlib gzread gzwrite; do
        emcc -O2 -DZ_HAVE_UNISTD_H -I"$src" -c "$src/$f.c" -o "$obj/$f.o"
    done
    rm -f "$prefix/lib/libz.a"
    emar rcs "$prefix/lib/libz.a" "$obj"/*.o
    cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_libpng() {   # SRC_DIR PREFIX
    local src=$1 prefix=$2 obj=$2/obj/png f
    mkdir -p "$obj" "$prefix/lib" "$prefix/include"
    cp "$src/scripts/pnglibconf.h.prebuilt" "$obj/pnglibconf.h"
    for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset \
             pngtrans pngwio pngwrite pngwtran pngwutil; do
        emcc -O2 -I"$obj" -I"$src" -I"$prefix/include" -c "$src/$f.c" -o "$obj/$f.o"
    done
    rm -f "$prefix/lib/libpng.a"
    emar rcs "$prefix/lib/libpng.a" "$obj"/*.o
    cp "$src/png.h" "$src/pngconf.h" "$obj/pnglibconf.h" "$prefix/include/"
}

build_gtest() {   # PREFIX
    local prefix=$1
    emcmake cmake -S /usr/src/googletest -B "$prefix/obj/gtest" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
        -DCMAKE_CXX_FLAGS="-fexceptions -DGTEST_HAS_DEATH_TEST=1" \
        -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON >/dev/null
    cmake --build "$prefix/obj/gtest" --parallel "$jobs"
    cmake --install "$prefix/obj/gtest" >/dev/null
}

# The libraries go into the prefix, each kept while the versions it was built with stand.
emscripten_version() { dpkg-query -W -f='${Version}' emscripten; }
# The sources are fetched once; the version of Emscripten names the build.
libs_stamp() { echo "emscripten $(emscripten_version), recipe 3"; }

build_libs() {
    local deps=$web/deps prefix=$web/deps/prefix
    rm -rf "$prefix" "$deps/src"
    mkdir -p "$deps/src" "$prefix"
    bash "$root/scripts/debian-source.sh" "$deps/apt" "$deps/src" zlib libpng1.6
    local zsrc psrc
    zsrc=$(find "$deps/src" -maxdepth 1 -type d -name 'zlib-*' | head -n 1)
    psrc=$(find "$deps/src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
    [ -n "$zsrc" ] && [ -n "$psrc" ] ||
        { echo "web.sh: the zlib or libpng source did not unpack under $deps/src" >&2; exit 1; }
    build_zlib "$zsrc" "$prefix"
    build_libpng "$psrc" "$prefix"
    basename "$zsrc" >"$prefix/source"
    basename "$psrc" >>"$prefix/source"
    libs_stamp >"$prefix/stamp"
}
libs_built() {
    [ -f "$web/deps/prefix/stamp" ] && [ "$(cat "$web/deps/prefix/stamp")" = "$(libs_stamp)" ]
}

# GoogleTest, for the suites built for the web (the checks only).
gtest_stamp() { echo "emscripten $(emscripten_version), googletest $(dpkg-query -W -f='${Version}' googletest)"; }
build_gtest_once() {
    local prefix=$web/deps/prefix
    build_gtest "$prefix"
    gtest_stamp >"$prefix/stamp-gtest"
}
gtest_built() {
    [ -f "$web/deps/prefix/stamp-gtest" ] && [ "$(cat "$web/deps/prefix/stamp-gtest")" = "$(gtest_stamp)" ]
}

# ---------------------------------------------------------------------------------------------
# The builds

build_native() {
    # The web checks compare with the native headless runner on the same data; a tree the
    # test command already configured is used as it is.
    if [ ! -f "$native/CMakeCache.txt" ]; then
        cmake -S "$root" -B "$native" -G Ninja -DSKYRAKE_TESTS=OFF
    fi
    cmake --build "$native" --parallel "$jobs" --target skyrake-run sr_data
}

build_web() {
    local prefix=$web/deps/prefix opts=()
    # The checks build the suites; a player's first build leaves them out, and a tree the
    # checks configured keeps them.
    if [ "$mode" != play ]; then
        opts=(-DSKYRAKE_TESTS=ON)
    elif [ ! -f "$web/CMakeCache.txt" ]; then
        opts=(-DSKYRAKE_TESTS=OFF)
    fi
    if [ ! -f "$web/CMakeCache.txt" ] || [ ${#opts[@]} -gt 0 ]; then
        cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$root/platform/web/toolchain.cmake" \
            -DSKYRAKE_WEB_PREFIX="$prefix" "${opts[@]}"
    fi
    cmake --build "$web" --parallel "$jobs"
    [ -f "$web/skyrake-run.js" ] && [ -f "$web/site/index.html" ] ||
        { echo "web.sh: the build made no site or no skyrake-run.js" >&2; exit 1; }
}

install_npm() {
    # puppeteer-core as the lock file pins it, kept while the lock file stays the same.
    local npm_dir=$web/npm lock=$root/tests/platform/web/package-lock.json
    mkdir -p "$npm_dir"
    if [ -d "$npm_dir/node_modules/puppeteer-core" ] && cmp -s "$lock" "$npm_dir/package-lock.json"; then
        return 0
    fi
    cp "$root/tests/platform/web/package.json" "$lock" "$npm_dir/"
    # npm trusts only the certificates it was built with unless told otherwise; where its own
    # settings name no file, the system's trust store (which a machine behind its own TLS
    # authority keeps up to date) is the one to use.
    local cafile=""
    case "$(npm config get cafile 2>/dev/null)" in
        "" | null | undefined)
            [ -s /etc/ssl/certs/ca-certificates.crt ] && cafile=/etc/ssl/certs/ca-certificates.crt ;;
    esac
    (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error ${cafile:+--cafile "$cafile"})
}

# ---------------------------------------------------------------------------------------------
# Serving

serve() {
    [ -f "$web/site/index.html" ] ||
        { echo "web.sh: nothing to serve: build the site first (bash scripts/web.sh --build-only)" >&2; exit 1; }
    step "serving build-web/site/ (Ctrl+C stops)"
    exec "${node_run[@]}" "$root/scripts/web-serve.js" "$web/site" --port "$port" --try-ports 20
}

# ---------------------------------------------------------------------------------------------

if [ "$mode" = serve ]; then
    serve
fi

step "the web build in ${web/#$root\//}/"
install_web_packages
if ! libs_built; then
    quietly "$logs/libs.log" "zlib and libpng for the web, from Debian's sources" build_libs
fi
if [ "$mode" != play ]; then
    if ! gtest_built; then
        quietly "$logs/gtest.log" "GoogleTest for the web" build_gtest_once
    fi
    # The native build the checks compare with.
    quietly "$logs/native.log" "the native runner and data in ${native/#$root\//}/" build_native
fi
quietly "$logs/build.log" "the game for the web" build_web
printf 'the site: %s (%s files)\nthe headless runner for node: %s\n' "$web/site" \
    "$(find "$web/site" -type f | wc -l)" "$web/skyrake-run.js"

if [ "$mode" = play ]; then
    serve
fi
quietly "$logs/npm.log" "puppeteer-core for the page checks" install_npm
[ "$mode" = check ] || exit 0

# What a first visit sends, gzipped as the server sends it. The ceiling is where the site stands
# now, so that it grows no more; the goal is 130 KB.
site_limit_kb=186
step "the site's size (at most $site_limit_kb KB gzipped)"
"${node_run[@]}" "$root/scripts/site-size.js" "$web/site" --limit "$site_limit_kb"

step "the site server"
quietly "$logs/serve-test.log" "the site server's cases" \
    "${node_run[@]}" "$root/tests/platform/web/serve_test.js"

# What the headless suite cannot do under node, left out by name; every other test runs, the
# game's own among them, and the program tests start their programs through node (the test
# helpers' run_process). The install check is not built for the web at all: it installs nothing.
node_cannot=(
    # Death tests: GoogleTest forks a child for each, and a program under node cannot fork.
    '^GraphicsTest\.NoSurfaceToBeHadIsOutOfVirtualBufferMemory$'
    '^LevelTest\.MissingFileIsNotFound$'
    '^Files/LevelRejectTest\.'
    '^SpritesTest\.MissingFileIsNotFound$'
    '^Files/SpritesRejectTest\.'
    '^ProgramFailure\.'
    '^Windows\.PlatformExitEndsTheProcessWithItsStatus$'
    # Standard error read back through GoogleTest's capture, which puts a file in place of
    # descriptor 2: Emscripten 3.1.6's host-file layer makes such a copy by opening the path
    # again, which fails for the capture's file (made exclusive by mkstemp) and for the
    # standard streams (they have no path).
    '^Windows\.MessageBoxWritesTheTextToStandardError$'
    '^Headless\.FramesWriteAsIndexedPngsWithAll256Colours$'
    '^WindowConf\.SavedIntoNewDirectoriesLoadedBackAndDamageOnlyWarns$'
    '^KeyBindings\.EachBadNameIsNamedInOneWarning$'
    '^Picture\.AFileThatCannotBeWrittenIsNamedWithWhy$'
    '^SessionPlay\.ARecordingWhoseNameWentElsewhereWhileItsGameRanSaysItWasLost$'
    '^WindowConfFile\.ALinkToNoFileIsSaidOnStandardError$'
    '^WindowConfFile\.AFileOfAnotherProgramsIsSaidOnceAndNoMore$'
    # FIFOs and pipes: Emscripten's host-file layer opens every file through node's own, which
    # shows a FIFO as an empty file and never opens one without waiting.
    '^Output\.APipeWithNoReaderFailsAtOnceAndOneWithAReaderGetsTheBytes$'
    '^Kinds/ReadOddFile\.IsReadOnlyWhenItIsARegularFile/a_FIFO_with_no_writer'
    '^Cases/OutputFailure\.GivesAStatusThatSaysSoAndLeavesNoPartOfIt/ATraceIntoAPipeNoOneReads'
    '^Cases/OddInputFile\.EndsClearlyAndNeverWaits/(Level|Sprites|Keys|Replay)Fifo'
    # Hard links: that layer makes none (link fails with "Too many links").
    '^SameFile\.OneFileUnderAnyOfItsNamesAndOneNewNameInOneDirectory$'
    '^Cases/OutputClash\.IsRefusedAndWhatItWouldLoseStaysAsItWas/RecordOverAHardLinkOfTheKeys'
    # The text of an error: Emscripten's C library says "I/O error" where glibc says
    # "Input/output error".
    '^Kinds/ReadOddFile\.IsReadOnlyWhenItIsARegularFile/a_file_whose_reads_fail'
)
# Without root the tests get no tmpfs of their own (the mount command needs root) and limit
# the size of files instead, which a program under node cannot do to itself (setrlimit); its
# programs still run under prlimit.
if [ "$(id -u)" != 0 ]; then
    node_cannot+=('^Output\.AFullDiskLeavesTheOldFileAndNoPartOfTheNew$')
fi

run_node_suite() {
    local left_out
    left_out=$(IFS='|'; echo "${node_cannot[*]}")
    {
        echo "left out under node (they cannot run there; see scripts/web.sh):"
        ctest --test-dir "$web" -N -R "$left_out" | sed -n 's/^ *Test *#[0-9]*: /  /p' | sed 's/  # GetParam.*//'
    } >"$logs/node-left-out.log"
    echo "$(grep -c '^  ' "$logs/node-left-out.log") tests left out under node (they cannot run there): $logs/node-left-out.log"
    quietly_ctest "$logs/node-suite.log" "the headless suite under node" --test-dir "$web" \
        --parallel "$jobs" -E "$left_out"
    # A test that could not set itself up is skipped by GoogleTest; here that is a failure.
    if grep -q '(Skipped)\|\*\*\*Skipped\|tests skipped\|Not Run' "$logs/node-suite.log"; then
        echo "web.sh: some tests under node were skipped or not run ($logs/node-suite.log):" >&2
        grep '(Skipped)\|\*\*\*Skipped\|Not Run' "$logs/node-suite.log" | head -n 20 >&2
        return 1
    fi
}

# The golden games' replays under node wrote their traces in the build tree: each must be the
# committed one, which is what Linux writes, byte for byte.
compare_golden() {
    local games=$root/tests/system/golden/games n=0 rec name got
    for rec in "$games"/*.rec; do
        name=$(basename "$rec" .rec)
        got=$web/tests/system/golden/$name.jsonl
        [ -f "$got" ] || { echo "web.sh: the golden game $name left no trace under node ($got)" >&2; return 1; }
        if ! gzip -dc "$games/$name.trace.gz" | cmp -s - "$got"; then
            echo "web.sh: the golden game $name under node: another trace than Linux's ($got)" >&2
            return 1
        fi
        n=$((n + 1))
    done
    [ "$n" -gt 0 ] || { echo "web.sh: no golden games in $games" >&2; return 1; }
    echo "the $n golden games under node: the traces of Linux, byte for byte"
}

step "the headless suite and the golden games under node"
run_node_suite
compare_golden
step "the page in headless Chromium"
page_checks() {
    NODE_PATH="$web/npm/node_modules" "${node_run[@]}" "$root/tests/platform/web/page_test.js" \
        --site "$web/site" --native "$native" --node-run "$web/skyrake-run.js" \
        --shots "$web/page-shots"
}
quietly "$logs/page-test.log" "the page's checks (screenshots in ${web/#$root\//}/page-shots/)" page_checks
printf '\nthe web build and its checks took %s s\n' "$(( $(date +%s) - started ))"
