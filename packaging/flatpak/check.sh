#!/usr/bin/env bash
# check.sh -- builds packaging/flatpak/org.skyrake.SkyRake.yml with flatpak-builder, offline from
# Flathub, and checks what it makes:
#   1. a stand-in for the runtime and its SDK, made from Debian 12's packages: two roots made
#      with debootstrap (the Platform: the libraries the game links and little else; the Sdk:
#      those, the compiler, CMake, Ninja, the -dev packages and appstream-compose), each
#      committed to a local OSTree repository with `flatpak build-export --runtime` and
#      installed from it into a private Flatpak installation;
#   2. the manifest built with flatpak-builder against them (the same file, with only the
#      runtime's and the SDK's names and version and the source's folder put in) and
#      installed;
#   3. inside the sandbox: the game links against the Platform alone; the runner's fingerprint
#      of every golden game equals the native runner's and the golden trace's; the game itself,
#      in a window on Xvfb, watches a golden game to its end and writes the same trace;
#   4. the exported desktop entry (desktop-file-validate), the icons under the app id, and the
#      metainfo (appstreamcli validate) and its compose.
# Everything lives under build-flatpak/ of the checkout (SKYRAKE_FLATPAK_DIR elsewhere); the
# machine's own Flatpak installations and apt configuration are left alone. Needs root (for
# debootstrap). Exit status 0 only when every step passed; a missing tool fails the check.
#   check.sh [--keep]   --keep: build on the stand-in runtime a run before installed (default:
#                       the stand-in is made anew)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$root/scripts/steps.sh"
app=org.skyrake.SkyRake
manifest=$root/packaging/flatpak/$app.yml
state=${SKYRAKE_FLATPAK_DIR:-$root/build-flatpak}
logs=$state/logs
keep=no
case ${1:-} in
'') ;;
--keep) keep=yes ;;
*) echo "usage: check.sh [--keep]" >&2; exit 2 ;;
esac
mkdir -p "$state" "$logs"
state=$(cd "$state" && pwd)
start=$(date +%s)

[ "$(id -u)" = 0 ] || { echo "check.sh: needs root (debootstrap makes the stand-in's roots)" >&2; exit 2; }
SKYRAKE_LOGS=$logs bash "$root/scripts/deps.sh" flatpak
for tool in flatpak flatpak-builder ostree debootstrap desktop-file-validate appstreamcli cmake ninja; do
    command -v "$tool" >/dev/null || { echo "check.sh: $tool is missing" >&2; exit 1; }
done

fail() { echo "check.sh: FAILED: $*" >&2; exit 1; }

# The stand-in's names and version: what a real submission has instead is in the manifest.
standin=org.skyrake.StandIn
branch=12
arch=$(flatpak --default-arch)
# The Debian mirror this machine's apt uses, for bookworm itself: from the lists apt fetched,
# else from its sources (deb822 stanzas first, then one-line entries).
mirror=$(apt-get indextargets --format '$(CODENAME) $(REPO_URI)' 2>/dev/null |
         awk '$1 == "bookworm" { print $2; exit }')
if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
             awk '/^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") { print uri; exit } }')
fi
if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
             awk '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++
                                if ($(i + 1) == "bookworm") { print $i; exit } }')
fi
[ -n "$mirror" ] || fail "this machine's apt names no mirror for bookworm"

# The libraries the programs link (the Platform), and what builds them (the Sdk, beside them).
platform_pkgs=libsdl2-2.0-0,libpng16-16,zlib1g,libstdc++6,libgcc-s1,libwayland-client0
sdk_pkgs=$platform_pkgs,g++,make,cmake,ninja-build,pkg-config,libsdl2-dev,libpng-dev,zlib1g-dev
sdk_pkgs=$sdk_pkgs,libwayland-dev,binutils,elfutils,appstream-util,desktop-file-utils,patch

# make_root NAME PACKAGES: a Debian 12 minbase root with PACKAGES in $state/root-NAME.
make_root() {
    local dir=$state/root-$1
    rm -rf "$dir"
    debootstrap --variant=minbase --cache-dir="$state/debs" --include="$2" bookworm "$dir" "$mirror"
}
# make_runtime KIND: the root of KIND (Platform or Sdk) as a Flatpak runtime in the local
# repository. A runtime's files are its /usr; Debian's /etc goes into /usr/etc, where Flatpak
# looks for a runtime's /etc; flatpak runs ldconfig from /usr/bin, where Debian has none.
make_runtime() {
    local kind=$1 lower
    lower=$(echo "$kind" | tr '[:upper:]' '[:lower:]')
    local dir=$state/runtime-$lower src=$state/root-$lower
    rm -rf "$dir"
    mkdir -p "$dir"
    cp -a "$src/usr" "$dir/usr"
    cp -a "$src/etc" "$dir/usr/etc"
    rm -f "$dir/usr/etc/resolv.conf" "$dir/usr/etc/hostname" "$dir/usr/etc/hosts" \
          "$dir/usr/etc/machine-id"
    ln -sf ../sbin/ldconfig "$dir/usr/bin/ldconfig"
    cat >"$dir/metadata" <<EOF
[Runtime]
name=$standin.$kind
runtime=$standin.Platform/$arch/$branch
sdk=$standin.Sdk/$arch/$branch
EOF
    flatpak build-export --runtime --files=usr "$state/repo" "$dir" "$branch"
}

export FLATPAK_USER_DIR=$state/installation
export FLATPAK_CONFIG_DIR=$state/config
unset FLATPAK_SYSTEM_DIR
# Debian's .debs stay in debs/ from run to run (debootstrap takes each again only when its
# version changed); the rest is made anew, unless --keep finds it from a run before.
reuse=no
[ "$keep" = yes ] && flatpak --user info "$standin.Sdk//$branch" >/dev/null 2>&1 && reuse=yes
if [ "$reuse" = no ]; then
    rm -rf "$state/repo" "$FLATPAK_USER_DIR" "$FLATPAK_CONFIG_DIR" "$state/builder" \
        "$state/app" "$state/native" "$state"/root-* "$state"/runtime-*
    mkdir -p "$state/debs"
    ostree init --mode=archive-z2 --repo="$state/repo"
    quietly "$logs/root-platform.log" "a Debian 12 root for the stand-in Platform" \
        make_root platform "$platform_pkgs"
    quietly "$logs/root-sdk.log" "a Debian 12 root for the stand-in Sdk" make_root sdk "$sdk_pkgs"
    quietly "$logs/runtime-platform.log" "the stand-in Platform in the local repository" \
        make_runtime Platform
    quietly "$logs/runtime-sdk.log" "the stand-in Sdk in the local repository" make_runtime Sdk
    install_runtimes() {
        flatpak --user remote-add --no-gpg-verify standin "file://$state/repo"
        flatpak --user install -y --noninteractive standin "$standin.Platform//$branch" \
            "$standin.Sdk//$branch"
    }
    quietly "$logs/runtime-install.log" "both installed into build-flatpak/installation" \
        install_runtimes
    rm -rf "$state"/root-* "$state"/runtime-*
fi

# The manifest as it is, but for the runtime's and the SDK's names and version and the source's
# folder (the manifest names it from where it lies): these lines and no other may differ.
derived=$state/$app.yml
sed -e "s|^runtime: org.freedesktop.Platform\$|runtime: $standin.Platform|" \
    -e "s|^sdk: org.freedesktop.Sdk\$|sdk: $standin.Sdk|" \
    -e "s|^runtime-version: .*|runtime-version: '$branch'|" \
    -e "s|^\(  *\)path: \.\./\.\.\$|\1path: $root|" "$manifest" >"$derived"
changed=$(diff "$manifest" "$derived" | grep -c '^>' || true)
[ "$changed" = 4 ] || fail "the manifest's runtime, sdk, runtime-version and path lines are not as expected ($changed changed)"

build_app() {
    flatpak-builder --user --install --force-clean --disable-rofiles-fuse --disable-updates \
        --state-dir="$state/builder" "$state/app" "$derived"
}
quietly "$logs/flatpak-builder.log" "flatpak-builder: the manifest, built and installed" build_app

# The native runner, for the fingerprints to compare with.
build_native() {
    cmake -S "$root" -B "$state/native" -G Ninja -DSKYRAKE_SDL=OFF -DSKYRAKE_TESTS=OFF
    cmake --build "$state/native" --target skyrake-run sr_data
}
quietly "$logs/native.log" "the native runner in build-flatpak/native" build_native

# The sandbox's home (~/.var/app/org.skyrake.SkyRake, where the game keeps window.conf) is
# the check's own.
export HOME=$state/home
rm -rf "$HOME"
mkdir -p "$HOME"
in_sandbox() { flatpak --user run --filesystem="$root/tests/system/golden/games:ro" "$@"; }

# The sandbox is the app's on the stand-in Platform, whose /usr has no compiler; the game and
# the runner find every library they link there.
info=$(in_sandbox --command=cat "$app" /.flatpak-info)
grep -qx "runtime=runtime/$standin.Platform/$arch/$branch" <<<"$info" ||
    fail "the sandbox does not run on the stand-in Platform: $info"
in_sandbox --command=sh "$app" -c '! command -v g++ && ! command -v cmake' >/dev/null ||
    fail "the sandbox's /usr is the Sdk's, not the Platform's"
for program in skyrake skyrake-run; do
    libs=$(in_sandbox --command=ldd "$app" /app/libexec/skyrake/$program) ||
        fail "ldd $program in the sandbox"
    ! grep -q 'not found' <<<"$libs" || fail "$program lacks libraries in the sandbox: $libs"
done
grep -q 'libSDL2' <<<"$(in_sandbox --command=ldd "$app" /app/libexec/skyrake/skyrake)" ||
    fail "the game in the sandbox does not link SDL2"
echo "the sandbox: the stand-in Platform; skyrake and skyrake-run find every library they link"

# The runner's fingerprint of each golden game, in the sandbox (the launcher hands it the
# installed data) and natively (on the build's data).
games=0
for rec in "$root"/tests/system/golden/games/*.rec; do
    name=$(basename "$rec" .rec)
    native=$("$state/native/skyrake-run" --data "$state/native/data" --replay "$rec" --fingerprint)
    sandboxed=$(in_sandbox --command=skyrake-run "$app" --replay "$rec" --fingerprint)
    [[ $native =~ ^[0-9a-f]{64}$ ]] || fail "$name: the native fingerprint is not one: $native"
    [ "$sandboxed" = "$native" ] || fail "$name: the sandbox's fingerprint $sandboxed, the native one $native"
    # The fingerprint is the SHA-256 of the trace, which the golden game keeps.
    kept=$(zcat "${rec%.rec}.trace.gz" | sha256sum | cut -d' ' -f1)
    [ "$kept" = "$native" ] || fail "$name: the fingerprint $native, the kept trace's $kept"
    echo "golden game $name: the same fingerprint in the sandbox, $native"
    games=$((games + 1))
done
[ "$games" -gt 0 ] || fail "no golden game in tests/system/golden/games"

# The game itself in a window of the sandbox, on X11 (Xvfb): it watches a golden game to its
# end, closes its window and writes the trace the golden game keeps.
watch=pilot
rm -rf "$state/window"
mkdir -p "$state/window"
# Xvfb on a display of its own choosing, which it names once it answers; only a hang reaches
# the ceiling.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$state/window/display"     2>"$logs/xvfb.log" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
until=$(($(date +%s) + 120))
until [ -s "$state/window/display" ]; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended at once: $(cat "$logs/xvfb.log")"
    [ "$(date +%s)" -lt "$until" ] || fail "Xvfb named no display within 120 s"
    sleep 0.1
done
display=$(head -n1 "$state/window/display")
status=0
DISPLAY=:$display WAYLAND_DISPLAY='' timeout 300 flatpak --user run \
    --filesystem="$root/tests/system/golden/games:ro" --filesystem="$state/window" "$app" \
    --watch "$root/tests/system/golden/games/$watch.rec" --trace "$state/window/$watch.jsonl" \
    >"$logs/window.log" 2>&1 || status=$?
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
trap - EXIT
[ "$status" = 0 ] || fail "the game watching $watch in the sandbox ended with status $status: $(tail -n 5 "$logs/window.log")"
traced=$(sha256sum <"$state/window/$watch.jsonl" | cut -d' ' -f1)
kept=$(zcat "$root/tests/system/golden/games/$watch.trace.gz" | sha256sum | cut -d' ' -f1)
[ "$traced" = "$kept" ] || fail "the game's trace of $watch in the sandbox is not the one kept"
echo "the game in the sandbox's window on X11: golden game $watch watched to its end, the same trace"

# What the installation exports to the desktop, and the metainfo.
exports=$FLATPAK_USER_DIR/exports/share
files=$FLATPAK_USER_DIR/app/$app/current/active/files
desktop=$exports/applications/$app.desktop
[ -f "$desktop" ] || fail "no exported desktop entry $desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
grep -qx "Icon=$app" "$desktop" || fail "the exported desktop entry's icon is not $app"
grep -q "^Exec=.*flatpak run .*--command=skyrake $app" "$desktop" ||
    fail "the exported desktop entry does not start the game through flatpak: $(grep ^Exec= "$desktop")"
icons=0
sizes=$(sed -n 's/^set(SKYRAKE_ICON_SIZES \([0-9 ]*\) CACHE.*/\1/p' "$root/tools/mkicon/CMakeLists.txt")
for size in $sizes; do
    icon=$exports/icons/hicolor/${size}x${size}/apps/$app.png
    [ -f "$icon" ] || fail "no exported icon $icon"
    # The PNG's header: its signature, then the IHDR's width and height.
    head=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    [ "$head" = "$want" ] || fail "$icon is no ${size}x${size} PNG"
    icons=$((icons + 1))
done
[ "$icons" -gt 0 ] || fail "no icon size in tools/mkicon/CMakeLists.txt"
! ls "$files"/share/icons/hicolor/*/apps/skyrake.png >/dev/null 2>&1 ||
    fail "an icon is still named skyrake.png in the app"
# flatpak-builder before 1.3 (Debian 12's) moves the metainfo to the older place, appdata/.
metainfo=$files/share/metainfo/$app.metainfo.xml
[ -f "$metainfo" ] || metainfo=$files/share/appdata/$app.appdata.xml
[ -f "$metainfo" ] || fail "no metainfo in $files/share/metainfo or appdata"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate $metainfo"
compose=$files/share/app-info/xmls/$app.xml.gz
[ -f "$compose" ] || fail "flatpak-builder composed no AppStream data ($compose)"
zcat "$compose" | grep -q "<id>$app</id>" || fail "the composed AppStream data lacks $app"
zcat "$compose" | grep -q "<icon type=\"cached\"[^>]*>$app.png</icon>" ||
    fail "the composed AppStream data names no cached icon $app.png"
echo "the exports: the desktop entry and the metainfo validate; $icons icons under the app id"
echo "flatpak check passed in $(( $(date +%s) - start )) s"
