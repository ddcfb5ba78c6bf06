#!/usr/bin/env bash
# debian-source.sh -- fetches and unpacks Debian source packages without touching the machine's
# apt configuration: a private sources list, made at run time from the machine's own one with a
# deb-src entry for every deb entry, and private lists and cache under a state directory.
#   debian-source.sh STATE_DIR DEST_DIR PACKAGE...
# Each PACKAGE is unpacked under DEST_DIR (as `apt-get source` does: DEST_DIR/<name>-<version>).
# Needs dpkg-dev (dpkg-source). Exit status 0 only when every package was fetched and unpacked.
set -euo pipefail
[ $# -ge 3 ] || { echo "usage: debian-source.sh STATE_DIR DEST_DIR PACKAGE..." >&2; exit 2; }
state=$(mkdir -p "$1" && cd "$1" && pwd); dest=$(mkdir -p "$2" && cd "$2" && pwd); shift 2

etc=$(apt-config shell x Dir::Etc/d | sed -n "s/^x='\(.*\)'$/\1/p")
list=$(apt-config shell x Dir::Etc::sourcelist/f | sed -n "s/^x='\(.*\)'$/\1/p")
parts=$(apt-config shell x Dir::Etc::sourceparts/d | sed -n "s/^x='\(.*\)'$/\1/p")
: "${etc:=/etc/apt/}" "${list:=${etc}sources.list}" "${parts:=${etc}sources.list.d/}"

mkdir -p "$state/parts" "$state/lists/partial" "$state/cache/archives/partial"
out_list=$state/sources.list
: >"$out_list"
# One-line entries: every "deb" line again as "deb-src".
for f in "$list" "$parts"*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f" >>"$out_list"
done
# deb822 entries: each stanza whose Types has "deb" again with Types: deb-src.
rm -f "$state/parts/"*.sources
for f in "$parts"*.sources; do
    [ -f "$f" ] || continue
    awk '
        function flush() { if (keep && n) { for (i = 1; i <= n; i++) print lines[i]; print "" } n = 0; keep = 0; enabled = 1 }
        BEGIN { n = 0; keep = 0 }
        /^[[:space:]]*#/ { next }
        /^[[:space:]]*$/ { flush(); next }
        /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) keep = 1; lines[++n] = "Types: deb-src"; next }
        /^Enabled:[[:space:]]*no/ { keep = 0 }
        { lines[++n] = $0 }
        END { flush() }' "$f" >"$state/parts/$(basename "$f")"
done
[ -s "$out_list" ] || ls "$state/parts/"*.sources >/dev/null 2>&1 ||
    { echo "debian-source.sh: the machine's apt configuration names no deb entry" >&2; exit 1; }

apt_private=(-o "Dir::Etc::SourceList=$out_list" -o "Dir::Etc::SourceParts=$state/parts"
             -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
             -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
# A repository without sources only warns; the fetch below says whether what we need came.
apt-get "${apt_private[@]}" -qq update >"$state/update.log" 2>&1 || true
cd "$dest"
# The newest version first; when a mirror lacks it (some serve no sources for updates), the
# newest of each suite in turn.
suites=$(sed -n 's/^deb-src[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?[^[:space:]]\+[[:space:]]\+\([^[:space:]]\+\).*/\2/p' "$out_list"
         { cat "$state/parts/"*.sources 2>/dev/null || true; } |   # a machine may have none
             sed -n 's/^Suites:[[:space:]]*//p' | tr ' ' '\n')
for p in "$@"; do
    got=""
    for want in "$p" $(printf '%s\n' $suites | awk 'NF && !seen[$0]++' | sed "s|^|$p/|"); do
        if apt-get "${apt_private[@]}" -qq source "$want" >"$state/source-$p.log" 2>&1; then
            got=$want; break
        fi
    done
    if [ -z "$got" ]; then
        echo "debian-source.sh: could not fetch the source of $p:" >&2
        tail -n 5 "$state/source-$p.log" >&2
        exit 1
    fi
done
