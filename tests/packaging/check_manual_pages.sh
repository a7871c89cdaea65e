#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The three manual pages as man shows them in a terminal 80 columns wide:
# no warning from man; every entry of a list with its tag (a command's
# syntax, an option, a file) whole on a line of its own and its text below
# it, never a tag broken across lines or run into its text;
# velmora(1) and velmora-figures(1) saying what lies beside the data file;
# and velmora-planner(1) listing exactly the options and panes the program
# takes, and the files it keeps.
# Usage: check_manual_pages.sh VELMORA.1 VELMORA-FIGURES.1 VELMORA-PLANNER.1 VELMORA-PLANNER-PROGRAM
set -u
. "$(dirname "$0")/common.sh"

velmora_page=$1
figures_page=$2
planner_page=$3
planner=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# render PAGE OUT: the page as man shows it, without warnings.
render() {
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>&1 >"$2")
    [ -z "$warnings" ] || { echo "$warnings" >&2; fail "man reports warnings on $(basename "$1")"; }
    [ -s "$2" ] || fail "man shows nothing for $(basename "$1")"
}

# section TEXT NAME: the lines of one section of a rendered page.
section() {
    awk -v name="$2" '/^[^ ]/ { inside = ($0 == name); next } inside' "$1"
}

# prose TEXT: the page as one line, words split by a line's end joined
# again, so that a phrase is found wherever the lines break.
prose() {
    perl -CSD -0pe 's/\x{2010}\n\s*//g; s/\s+/ /g' "$1"
}

# check_tags TEXT SECTION: every entry of a tagged list in the section has
# its tag on a line of its own (7 columns in) and its text below it (14
# columns in); a tag holds as many "[" as "]", so none is cut short.
check_tags() {
    local report
    report=$(section "$1" "$2" | awk '
        /^       [^ ]/ { tag = substr($0, 8); expect = 1; next }
        expect && /^              [^ ]/ {
            opened = gsub(/\[/, "[", tag); closed = gsub(/\]/, "]", tag)
            if (opened != closed) print "a tag cut short: " tag
            expect = 0; next
        }
        expect && /^ *$/ { expect = 0; next }
        expect { print "a tag whose text runs on its line: " tag; expect = 0 }
    ')
    [ -z "$report" ] || { echo "$report" >&2; fail "$(basename "$1"): a list in $2 does not render cleanly"; }
}

# check_entry TEXT SYNTAX FIRST-WORDS: the entry's syntax is a line of its
# own, and its text starts on the next line, 14 columns in, with
# FIRST-WORDS (spaces widened by justification count as one).
check_entry() {
    awk -v tag="       $2" -v first="$3" '
        found {
            line = $0
            if (sub(/^              /, "", line) != 1) exit 1
            gsub(/ +/, " ", line)
            exit (index(line, first) == 1 ? 0 : 1)
        }
        $0 == tag { found = 1 }
        END { if (!found) exit 1 }
    ' "$1" || fail "velmora-figures(1): \"$2\" is not a line of its own above \"$3\""
}

# says TEXT PHRASE: the rendered page holds the phrase.
says() {
    grep -qF -- "$2" <(prose "$1") || fail "$(basename "$1"): does not say \"$2\""
}

render "$velmora_page" "$work/velmora.txt"
render "$figures_page" "$work/velmora-figures.txt"
render "$planner_page" "$work/velmora-planner.txt"

for section in COMMANDS OPTIONS FILES; do
    check_tags "$work/velmora-figures.txt" "$section"
done
for section in ENVIRONMENT FILES; do
    check_tags "$work/velmora.txt" "$section"
done
for section in OPTIONS PANES FILES; do
    check_tags "$work/velmora-planner.txt" "$section"
done

# The three entries whose syntax ran into their text.
check_entry "$work/velmora-figures.txt" "show [--decimals N]" "The figures as a table"
check_entry "$work/velmora-figures.txt" "transcript [-o FILE.pdf] [--name TEXT] [--open]" "A PDF of one or two pages"
check_entry "$work/velmora-figures.txt" "export [--format csv|json|table] [-o FILE] [--open]" "Every one of the 142 figures"

# What lies beside the data file, and the way back after Clear All.
text="$work/velmora.txt"
if grep -qF "Nothing else is stored anywhere" <(prose "$text"); then
    fail "velmora(1) still says that nothing else is stored, though snapshots/ is there"
fi
beside=$(section "$text" "WHERE THE FIGURES ARE KEPT")
for entry in "snapshots/" "Velmora.lock" "Gpa.sqlite-journal"; do
    grep -qx "       $entry" <<<"$beside" || fail "velmora(1) does not list $entry beside the file"
done
says "$text" "velmora-figures restore puts the newest back: that is how Clear All is undone"
says "$text" "velmora-figures snapshots lists them"
grep -qx '       $XDG_DATA_HOME/Velmora/snapshots/' "$text" || fail "velmora(1) FILES lacks the snapshots folder"
section "$text" "SEE ALSO" | grep -qF "velmora-figures(1)" || fail "velmora(1) SEE ALSO lacks velmora-figures(1)"

text="$work/velmora-figures.txt"
beside=$(section "$text" "FILES")
for entry in "snapshots/" "Velmora.lock" "Gpa.sqlite-journal"; do
    grep -qx "       $entry" <<<"$beside" || fail "velmora-figures(1) does not list $entry beside the file"
done
says "$text" "Beside the data file (the one --file names, too) stand only these:"

# velmora-planner(1): its tags are exactly the options of the program's own
# usage and the panes it accepts, each entry a line of its own.
text="$work/velmora-planner.txt"
tags() { section "$text" "$1" | sed -n 's/^       \([^ ].*\)$/\1/p'; }
usage=$("$planner" --help) || fail "velmora-planner --help fails"
options=$(sed -nE 's/^  (--[a-z]+( [A-Z]+)?) .*/\1/p' <<<"$usage")
[ -n "$options" ] || fail "velmora-planner --help lists no options"
if [ "$(tags OPTIONS)" != "$options" ]; then
    diff <(echo "$options") <(tags OPTIONS) >&2
    fail "velmora-planner(1) OPTIONS are not those of velmora-planner --help (< program, > page)"
fi
# The program names its panes when asked for one it has not.
refusal=$("$planner" --pane no-such-pane 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || fail "velmora-planner --pane no-such-pane exits with $status, not 2"
panes=$(sed -nE 's/.*the panes are: (.*)\.$/\1/p' <<<"$refusal" | sed 's/, /\n/g')
[ -n "$panes" ] || fail "velmora-planner --pane no-such-pane does not list the panes: $refusal"
if [ "$(tags PANES)" != "$panes" ]; then
    diff <(echo "$panes") <(tags PANES) >&2
    fail "velmora-planner(1) PANES are not the panes the program takes (< program, > page)"
fi
files=$(tags FILES)
for entry in '$XDG_DATA_HOME/Velmora/Gpa.sqlite' '$XDG_DATA_HOME/Velmora/snapshots/' \
             '~/.config/Velmora/Planner.conf'; do
    grep -qxF "$entry" <<<"$files" || fail "velmora-planner(1) FILES lacks $entry"
done
says "$text" "in a table of their own, Names,"
says "$text" "Clear All empties the figures, not the names."
says "$text" "This is how Clear All is undone."
for page in "$work/velmora.txt" "$work/velmora-figures.txt"; do
    section "$page" "SEE ALSO" | grep -qF "velmora-planner(1)" \
        || fail "$(basename "$page" .txt)(1) SEE ALSO lacks velmora-planner(1)"
done

finish
