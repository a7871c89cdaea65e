#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# CPack makes the Debian package from the built tree: its control fields,
# its dependencies (every shared library the program links, plus the
# drivers and help that are loaded at run time), contents that are exactly
# what `cmake --install` puts under /usr, the documents Debian asks of every
# package (copyright, changelog, manual page), and lintian, Debian's package
# checker, reports no error and no warning on it.
# Usage: check_package.sh CPACK CMAKE BUILD_DIR VERSION APP_ID PLANNER_APP_ID
set -uo pipefail
source "$(dirname "$0")/common.sh"
cpack=$1
cmake=$2
build=$3
version=$4
app_id=$5
planner_id=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }

arch=$(dpkg --print-architecture)
deb="$work/out/velmora_${version}_${arch}.deb"
[ -f "$deb" ] || { ls -l "$work/out" >&2; echo "FAIL: no $deb" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
check "Package is velmora" [ "$(field Package)" = velmora ]
check "Version is $version" [ "$(field Version)" = "$version" ]
check "Architecture is $arch" [ "$(field Architecture)" = "$arch" ]
check "Section is education" [ "$(field Section)" = education ]
check "a Maintainer with an address" grep -qE '^.+ <[^ >]+@[^ >]+>$' <<<"$(field Maintainer)"
check "a Description with a long text" [ "$(field Description | wc -l)" -ge 2 ]

# Depends as bare package names: versions and alternatives dropped.
depends=$(field Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | sort -u)
echo "Depends: $(field Depends)"
depends_on() { grep -qxF "$1" <<<"$depends"; }
# The figures are read through SQLite's own library; Qt SQL's SQLite driver
# is there for the help book; Qt Charts draws the transcript's chart and the
# planner's.
for package in libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 libqt6sql6-sqlite \
               libqt6printsupport6 libqt6help6 libqt6charts6; do
    depends_on "$package" || fail "Depends lacks $package"
done

mkdir -p "$work/root"
dpkg-deb -x "$deb" "$work/root"
program="$work/root/usr/bin/velmora"
planner="$work/root/usr/bin/velmora-planner"
check "the package holds /usr/bin/velmora" [ -x "$program" ]
check "the package holds /usr/bin/velmora-planner" [ -x "$planner" ]

# Every library each program links comes from a package it depends on.
for program in "$program" "$planner"; do
    [ -x "$program" ] || continue
    name=$(basename "$program")
    while read -r library; do
        path=$(ldconfig -p | awk -v lib="$library" '$1 == lib { print $NF; exit }')
        if [ -z "$path" ]; then
            fail "$library, linked by $name, is not on this system"
            continue
        fi
        owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n1 | cut -d: -f1)
        [ -z "$owner" ] && owner=$(dpkg -S "$path" 2>/dev/null | head -n1 | cut -d: -f1)
        if [ -z "$owner" ]; then
            fail "no package owns $library"
        elif ! depends_on "$owner"; then
            fail "$name links $library from $owner, which Depends does not name"
        fi
    done < <(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p')
done

# Contents: the same files as an install under /usr, owned by root, the
# program executable and everything else plain readable data.
"$cmake" --install "$build" --prefix "$work/install/usr" >/dev/null \
    || { echo "FAIL: cmake --install failed" >&2; exit 1; }
(cd "$work/install" && find . -type f | sort) >"$work/installed.txt"
dpkg-deb -c "$deb" >"$work/listing.txt"
awk '$1 ~ /^-/ { print $NF }' "$work/listing.txt" | sort >"$work/packaged.txt"
if ! diff -u "$work/installed.txt" "$work/packaged.txt" >"$work/contents.diff"; then
    cat "$work/contents.diff" >&2
    fail "package contents differ from cmake --install (- installed, + packaged)"
fi
for file in ./usr/bin/velmora ./usr/bin/velmora-figures ./usr/bin/velmora-planner \
            ./usr/share/bash-completion/completions/velmora-figures; do
    grep -qxF "$file" "$work/packaged.txt" || fail "package lacks $file"
done
for id in "$app_id" "$planner_id"; do
    for file in "./usr/share/applications/$id.desktop" \
                "./usr/share/metainfo/$id.metainfo.xml" \
                "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
                "./usr/share/icons/hicolor/256x256/apps/$id.png"; do
        grep -qxF "$file" "$work/packaged.txt" || fail "package lacks $file"
    done
done
for file in ./usr/share/doc/velmora/copyright ./usr/share/doc/velmora/changelog.gz \
            ./usr/share/man/man1/velmora.1.gz ./usr/share/man/man1/velmora-figures.1.gz \
            ./usr/share/man/man1/velmora-planner.1.gz ./usr/share/velmora/help/pages/planner.html; do
    grep -qxF "$file" "$work/packaged.txt" || fail "package lacks $file"
done
awk '$1 ~ /^-/ && $2 != "root/root" { print "  " $NF " owned by " $2 }' "$work/listing.txt" >"$work/owners.txt"
[ -s "$work/owners.txt" ] && { cat "$work/owners.txt" >&2; fail "files not owned by root"; }
check "the program is mode 0755" grep -qE '^-rwxr-xr-x .* \./usr/bin/velmora$' "$work/listing.txt"
check "the companion command is mode 0755" grep -qE '^-rwxr-xr-x .* \./usr/bin/velmora-figures$' "$work/listing.txt"
check "the planner is mode 0755" grep -qE '^-rwxr-xr-x .* \./usr/bin/velmora-planner$' "$work/listing.txt"
awk '$1 ~ /^-/ && $NF !~ /^\.\/usr\/bin\/velmora(-figures|-planner)?$/ && $1 != "-rw-r--r--" { print "  " $1 " " $NF }' \
    "$work/listing.txt" >"$work/modes.txt"
[ -s "$work/modes.txt" ] && { cat "$work/modes.txt" >&2; fail "data files not mode 0644"; }

# The documents: the copyright file names the licence of every file, the
# changelog's top entry is this version, and man renders the page without
# a warning.
doc="$work/root/usr/share/doc/velmora"
if [ -f "$doc/copyright" ]; then
    check "copyright is in the machine-readable format" \
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright"
    check "copyright puts every file under GPL-3+" \
        grep -qzP '\nFiles: \*\nCopyright: [^\n]+\nLicense: GPL-3\+\n' "$doc/copyright"
fi
if [ -f "$doc/changelog.gz" ]; then
    gzip -dc "$doc/changelog.gz" >"$work/changelog"
    check "the changelog's top entry is version $version" \
        [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ]
fi
page="$work/root/usr/share/man/man1/velmora.1.gz"
if [ -f "$page" ]; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$warnings" >&2; fail "man reports warnings on velmora.1"; }
    check "the page is velmora(1) of version $version" \
        grep -qE "^\.TH VELMORA 1 \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" \"Velmora ${version//./\\.}\"" <(gzip -dc "$page")
fi
for name in velmora-figures velmora-planner; do
    page="$work/root/usr/share/man/man1/$name.1.gz"
    [ -f "$page" ] || continue
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || { echo "$warnings" >&2; fail "man reports warnings on $name.1"; }
done
page="$work/root/usr/share/man/man1/velmora-planner.1.gz"
if [ -f "$page" ]; then
    check "the page is velmora-planner(1) of version $version" \
        grep -qE "^\.TH VELMORA-PLANNER 1 \"[0-9]{4}-[0-9]{2}-[0-9]{2}\" \"Velmora ${version//./\\.}\"" <(gzip -dc "$page")
fi

# lintian, the checks Debian runs on every package: no E: and no W: line.
# Tags that cannot be mended are overridden, each with its reason, in
# packaging/lintian-overrides.
if command -v lintian >/dev/null; then
    lintian --display-info --pedantic "$deb" >"$work/lintian.txt" 2>&1
    status=$?
    cat "$work/lintian.txt"
    grep -qE '^(E|W): ' "$work/lintian.txt" && fail "lintian reports errors or warnings on $(basename "$deb")"
    # 0: nothing worse than the displayed levels; 2: lintian itself failed.
    [ "$status" -eq 2 ] && fail "lintian could not check $(basename "$deb")"
else
    fail "lintian is not installed (scripts/setup.sh installs it)"
fi
finish
