#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate (hints aside, which never
# fail it) and starts the program by its installed name, with its icon.
# Usage: check_desktop_entry.sh DESKTOP_FILE APP_ID
set -uo pipefail
source "$(dirname "$0")/common.sh"
desktop=$1
app_id=$2

[ -f "$desktop" ] || { echo "FAIL: no desktop entry at $desktop" >&2; exit 1; }

output=$(desktop-file-validate "$desktop" 2>&1)
status=$?
[ -n "$output" ] && echo "$output"
[ "$status" -eq 0 ] || fail "desktop-file-validate rejects $desktop"
if grep -qE ': (error|warning):' <<<"$output"; then
    fail "desktop-file-validate reports errors or warnings"
fi

check "file name is the application id" [ "$(basename "$desktop")" = "$app_id.desktop" ]
check "Type is Application" [ "$(desktop_key "$desktop" Type)" = Application ]
check "Exec starts velmora" [ "$(desktop_key "$desktop" Exec)" = velmora ]
check "Icon is the application id" [ "$(desktop_key "$desktop" Icon)" = "$app_id" ]
check "Name is Velmora" [ "$(desktop_key "$desktop" Name)" = Velmora ]
check "no terminal" [ "$(desktop_key "$desktop" Terminal)" = false ]
finish
