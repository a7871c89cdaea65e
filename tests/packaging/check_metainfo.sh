#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The AppStream metadata validates offline with every issue counted (not
# just errors), and carries what software centres show: a summary, a
# description, a screenshot, this release, a content rating, licences and
# the desktop entry it launches.
# Usage: check_metainfo.sh METAINFO_FILE APP_ID VERSION PROGRAM
set -uo pipefail
source "$(dirname "$0")/common.sh"
metainfo=$1
app_id=$2
version=$3
program=$4

[ -f "$metainfo" ] || { echo "FAIL: no metadata at $metainfo" >&2; exit 1; }

check "appstreamcli validate --no-net --strict accepts $metainfo" \
    appstreamcli validate --no-net --strict "$metainfo"

# appstreamcli reads the file as a software centre would; its YAML form is
# easy to query line by line.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
appstreamcli convert --format=yaml "$metainfo" "$work/component.yml" >/dev/null \
    || { echo "FAIL: appstreamcli cannot read $metainfo" >&2; exit 1; }
yml="$work/component.yml"

has() { grep -qE "$1" "$yml"; }
check "file name is the application id" [ "$(basename "$metainfo")" = "$app_id.metainfo.xml" ]
check "component id is $app_id" has "^ID: ${app_id//./\\.}$"
check "desktop application" has '^Type: desktop-application$'
check "a summary" has '^Summary:'
check "a description" has '^Description:'
check "the metadata licence" grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo"
check "the project licence is GPL-3.0-or-later" has '^ProjectLicense: GPL-3\.0-or-later$'
check "launches $app_id.desktop" has "^  - ${app_id//./\\.}\\.desktop$"
check "a default screenshot" has '^- default: true$'
check "the screenshot has an https image" has '^    url: https://.+\.png$'
check "release $version" has "^- version: '${version//./\\.}'$"
check "a release date" has '^  unix-timestamp: [0-9]+$'
check "a content rating" has '^ContentRating:'
check "provides the $program binary" has "^  - ${program}\$"
finish
