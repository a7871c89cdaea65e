#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh prefix lays out everything a desktop needs
# to list, start and show the program, all under one application id, and
# the manual page and documents.
# Usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR APP_ID "ICON_SIZES"
set -uo pipefail
source "$(dirname "$0")/common.sh"
cmake=$1
build=$2
source_dir=$3
app_id=$4
read -ra sizes <<<"$5"

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null \
    || { echo "FAIL: cmake --install into $prefix failed" >&2; exit 1; }

program="$prefix/bin/velmora"
desktop="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
icons="$prefix/share/icons/hicolor"

check "program installed and executable" [ -f "$program" -a -x "$program" ]
check "desktop entry installed" [ -f "$desktop" ]
check "metadata installed" [ -f "$metainfo" ]

for size in "${sizes[@]}"; do
    icon="$icons/${size}x${size}/apps/$app_id.png"
    if [ -f "$icon" ]; then
        actual=$(png_size "$icon")
        [ "$actual" = "${size}x${size}" ] || fail "$icon is $actual, not ${size}x${size}"
    else
        fail "no ${size}x${size} icon at $icon"
    fi
done
svg="$icons/scalable/apps/$app_id.svg"
check "scalable icon installed" [ -f "$svg" ]
check "scalable icon is SVG" grep -q '<svg' "$svg"
# The window icon compiled into the program is the 32 px picture.
check "32 px icon is the window icon" \
    cmp -s "$icons/32x32/apps/$app_id.png" "$source_dir/resources/icons/velmora-32.png"

# The pieces point at one another and at the program by the same names.
if [ -f "$desktop" ]; then
    exec_name=$(desktop_key "$desktop" Exec)
    check "desktop entry starts an installed program ($exec_name)" [ -x "$prefix/bin/${exec_name%% *}" ]
    check "desktop entry's icon is installed" [ "$(desktop_key "$desktop" Icon)" = "$app_id" ]
fi
check "metadata id is the application id" grep -q "<id>$app_id</id>" "$metainfo"
check "metadata launches the installed desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo"
check "the program names its desktop entry $app_id" \
    grep -q "setDesktopFileName(QStringLiteral(\"$app_id\"))" "$source_dir/src/app/main.cpp"

# The manual page, where man looks for it under the prefix, and the
# documents every Debian package carries.
page="$prefix/share/man/man1/velmora.1.gz"
check "manual page installed" [ -f "$page" ]
check "man finds velmora(1) under the prefix" \
    [ "$(man -M "$prefix/share/man" -w velmora 2>/dev/null)" = "$page" ]
check "copyright installed" [ -f "$prefix/share/doc/velmora/copyright" ]
check "changelog installed" [ -f "$prefix/share/doc/velmora/changelog.gz" ]

# An installed program must not find its libraries through the build tree.
if [ -f "$program" ]; then
    runpath=$(readelf -d "$program" | grep -E 'RPATH|RUNPATH' || true)
    case "$runpath" in
        *"$build"*) fail "installed program still looks in the build tree: $runpath" ;;
    esac
fi

# The modules the program loads when first asked (help, printing), in the
# folder it looks in beside its bin folder, with no path into the build tree.
for module in libvelmora-help.so libvelmora-print.so; do
    found=$(find "$prefix" -path "*/velmora/modules/$module" -type f -print -quit)
    if [ -z "$found" ]; then
        fail "the module $module is not installed under */velmora/modules"
    else
        runpath=$(readelf -d "$found" | grep -E 'RPATH|RUNPATH' || true)
        case "$runpath" in
            *"$build"*) fail "installed $module still looks in the build tree: $runpath" ;;
        esac
    fi
done
# The program maps neither Qt Help, Qt Print Support nor Qt Network at start.
if [ -f "$program" ]; then
    for library in libQt6Help libQt6PrintSupport libQt6Network; do
        readelf -d "$program" | grep -q "NEEDED.*\[$library" && fail "the program links $library at start"
    done
fi

# The help book, where its folder installs one.
if grep -qs 'install(' "$source_dir/help/CMakeLists.txt"; then
    [ -n "$(find "$prefix" -path '*help*' -type f -print -quit)" ] \
        || fail "help/ has install rules but nothing of the help book is installed"
fi
finish
