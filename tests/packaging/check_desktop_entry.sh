#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate (hints aside, which never
# fail it) and starts the program by its installed name, with its icon; its
# actions are exactly those given, each by its name and command.
# Usage: check_desktop_entry.sh DESKTOP_FILE APP_ID PROGRAM NAME ["ACTION NAME=COMMAND"...]
set -uo pipefail
source "$(dirname "$0")/common.sh"
desktop=$1
app_id=$2
program=$3
name=$4
shift 4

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
check "Exec starts $program" [ "$(desktop_key "$desktop" Exec)" = "$program" ]
check "Icon is the application id" [ "$(desktop_key "$desktop" Icon)" = "$app_id" ]
check "Name is $name" [ "$(desktop_key "$desktop" Name)" = "$name" ]
check "no terminal" [ "$(desktop_key "$desktop" Terminal)" = false ]
check "listed under Education" grep -qx 'Categories=Education;' "$desktop"

# The actions, as a launcher lists them: "NAME=COMMAND" for each one the
# entry names in Actions=, in that order.
listed=$(desktop_actions "$desktop")
expected=$(printf '%s\n' "$@")
if [ "$listed" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$listed") >&2
    fail "the actions are not those expected (< expected, > listed)"
fi
finish
