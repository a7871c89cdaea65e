#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` into a fresh prefix lays out everything a desktop needs
# to list, start and show each program (Velmora and Velmora Planner), each
# under its own application id, and the manual pages and documents.
# Usage: check_install.sh CMAKE BUILD_DIR SOURCE_DIR APP_ID "ICON_SIZES" PLANNER_APP_ID
set -uo pipefail
source "$(dirname "$0")/common.sh"
cmake=$1
build=$2
source_dir=$3
app_id=$4
read -ra sizes <<<"$5"
planner_id=$6
[ "${#sizes[@]}" -gt 0 ] || { echo "FAIL: no icon sizes given" >&2; exit 1; }

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null \
    || { echo "FAIL: cmake --install into $prefix failed" >&2; exit 1; }

program="$prefix/bin/velmora"
planner="$prefix/bin/velmora-planner"
icons="$prefix/share/icons/hicolor"

# desktop_pieces ID PROGRAM ICON: the program, its desktop entry, metadata
# and icon at every size, pointing at one another by the same names.
desktop_pieces() {
    local id=$1 binary=$2 picture=$3
    local desktop="$prefix/share/applications/$id.desktop"
    local metainfo="$prefix/share/metainfo/$id.metainfo.xml"
    check "$binary installed and executable" [ -f "$prefix/bin/$binary" -a -x "$prefix/bin/$binary" ]
    check "desktop entry $id installed" [ -f "$desktop" ]
    check "metadata $id installed" [ -f "$metainfo" ]
    for size in "${sizes[@]}"; do
        local icon="$icons/${size}x${size}/apps/$id.png"
        if [ -f "$icon" ]; then
            local actual
            actual=$(png_size "$icon")
            [ "$actual" = "${size}x${size}" ] || fail "$icon is $actual, not ${size}x${size}"
            cmp -s "$icon" "$source_dir/resources/icons/$picture-$size.png" \
                || fail "$icon is not resources/icons/$picture-$size.png"
        else
            fail "no ${size}x${size} icon at $icon"
        fi
    done
    local svg="$icons/scalable/apps/$id.svg"
    check "scalable icon $id installed" [ -f "$svg" ]
    check "scalable icon $id is SVG" grep -q '<svg' "$svg"
    if [ -f "$desktop" ]; then
        local exec_name
        exec_name=$(desktop_key "$desktop" Exec)
        check "desktop entry $id starts an installed program ($exec_name)" [ "$exec_name" = "$binary" ]
        check "desktop entry $id's icon is installed" [ "$(desktop_key "$desktop" Icon)" = "$id" ]
    fi
    check "metadata id is $id" grep -q "<id>$id</id>" "$metainfo"
    check "metadata $id launches the installed desktop entry" \
        grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
}
desktop_pieces "$app_id" velmora velmora
desktop_pieces "$planner_id" velmora-planner velmora-planner
cmp -s "$icons/scalable/apps/$app_id.svg" "$icons/scalable/apps/$planner_id.svg" \
    && fail "the two programs have the same icon"
check "the program names its desktop entry $app_id" \
    grep -q "setDesktopFileName(QStringLiteral(\"$app_id\"))" "$source_dir/src/app/main.cpp"
check "the planner names its desktop entry $planner_id" \
    grep -q "setDesktopFileName(QStringLiteral(\"$planner_id\"))" "$source_dir/src/planner/main.cpp"

# Velmora's launcher actions start an installed program on a pane it takes:
# each command, given --version, ends at once with status 0, where an
# unknown pane is refused with status 2.
desktop="$prefix/share/applications/$app_id.desktop"
if [ -f "$desktop" ]; then
    while IFS= read -r action; do
        [ -n "$action" ] || continue
        command=${action#*=}
        read -ra words <<<"$command"
        if [ ! -x "$prefix/bin/${words[0]}" ]; then
            fail "action \"${action%%=*}\" starts ${words[0]}, which is not installed"
        elif ! "$prefix/bin/${words[0]}" "${words[@]:1}" --version >/dev/null 2>&1; then
            fail "action \"${action%%=*}\": $command is refused by the installed program"
        fi
    done < <(desktop_actions "$desktop")
fi

# The window icon compiled into Velmora is its 32 px picture.
check "32 px icon is the window icon" \
    cmp -s "$icons/32x32/apps/$app_id.png" "$source_dir/resources/icons/velmora-32.png"

# The manual pages, where man looks for them under the prefix, and the
# documents every Debian package carries.
for name in velmora velmora-figures velmora-planner; do
    page="$prefix/share/man/man1/$name.1.gz"
    check "manual page $name.1 installed" [ -f "$page" ]
    check "man finds $name(1) under the prefix" \
        [ "$(man -M "$prefix/share/man" -w "$name" 2>/dev/null)" = "$page" ]
done
check "copyright installed" [ -f "$prefix/share/doc/velmora/copyright" ]
check "changelog installed" [ -f "$prefix/share/doc/velmora/changelog.gz" ]

# An installed program must not find its libraries through the build tree.
for installed in "$program" "$planner"; do
    [ -f "$installed" ] || continue
    runpath=$(readelf -d "$installed" | grep -E 'RPATH|RUNPATH' || true)
    case "$runpath" in
        *"$build"*) fail "installed $(basename "$installed") still looks in the build tree: $runpath" ;;
    esac
done

# The modules the programs load when first asked (help, printing, the
# planner's PDF preview), in the folder they look in beside their bin
# folder, with no path into the build tree.
for module in libvelmora-help.so libvelmora-print.so libvelmora-pdf.so; do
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
# The planner's Help opens its page of the book, beside the program's bin
# folder, with the style sheet it links.
pages="$prefix/share/velmora/help/pages"
check "the planner's help page is installed" [ -f "$pages/planner.html" ]
check "the planner's help page has its style sheet" [ -f "$pages/help.css" ]
check "the planner's help page is about the planner" grep -q "Velmora Planner" "$pages/planner.html"
finish
