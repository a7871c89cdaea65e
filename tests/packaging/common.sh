# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by the packaging checks: each failed check is reported and
# counted, and the script fails at the end if any did.
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# check DESCRIPTION COMMAND...: runs COMMAND, a failure when it fails.
check() {
    local what=$1
    shift
    "$@" || fail "$what"
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

# png_size FILE: prints "WIDTHxHEIGHT" from the PNG header.
png_size() {
    local signature width height
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || { echo "not-a-png"; return; }
    width=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }')
    height=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print ($1 * 16777216) + ($2 * 65536) + ($3 * 256) + $4 }')
    echo "${width}x${height}"
}

# desktop_key FILE KEY: the value of KEY in the [Desktop Entry] group.
desktop_key() {
    awk -F= -v key="$2" '
        /^\[/ { group = $0 }
        group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }
    ' "$1"
}

# desktop_actions FILE: "NAME=COMMAND" of each action that the entry's
# Actions key names, in its order, one a line.
desktop_actions() {
    local id
    for id in $(desktop_key "$1" Actions | tr ';' ' '); do
        awk -F= -v group="[Desktop Action $id]" '
            /^\[/ { inside = ($0 == group); next }
            inside && $1 == "Name" { sub(/^[^=]*=/, ""); name = $0 }
            inside && $1 == "Exec" { sub(/^[^=]*=/, ""); exec = $0 }
            END { print name "=" exec }
        ' "$1"
    done
}
