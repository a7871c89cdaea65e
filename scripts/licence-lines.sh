#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of Velmora names its licence on one of its first three
# lines, in its own comment syntax:
#
#     SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: licence-lines.sh [--add] [SOURCE_DIR]
#   lists the tracked source files that lack the line (exit 1 if any);
#   with --add, puts the line into each of them instead.
#
# A source file is a file git tracks that is one of:
#   CMakeLists.txt, *.cmake, Makefile                      # comment
#   *.cpp, *.h                                             // comment
#   *.sh, and any other file that starts with #!           # comment, after the #! line
#   *.supp (sanitizer lists), *.dict (fuzzer dictionary)   # comment
#   *.html, *.qhp, *.svg, *.xml.in                         <!-- comment -->, after an <?xml or <!DOCTYPE line
#   *.css                                                  /* comment */
#   *.desktop.in                                           # comment
#   *.1.in (manual page)                                   .\" comment
# Everything else needs none: pictures, the fuzz corpus, LICENSE, CHANGELOG
# (Debian's changelog format has no comments), packaging/copyright (it
# states every file's licence itself), README.md and .gitignore.
set -euo pipefail

readonly tag='SPDX-License-Identifier: GPL-3.0-or-later'

# comment FILE: prints FILE's licence line, or nothing when FILE is no
# source file.
comment() {
    case "$1" in
        fuzz/corpus/*) ;;
        CMakeLists.txt | */CMakeLists.txt | *.cmake | Makefile | */Makefile) echo "# $tag" ;;
        *.cpp | *.h) echo "// $tag" ;;
        *.sh | *.supp | *.dict | *.desktop.in) echo "# $tag" ;;
        *.html | *.qhp | *.svg | *.xml.in) echo "<!-- $tag -->" ;;
        *.css) echo "/* $tag */" ;;
        *.1.in) echo ".\\\" $tag" ;;
        *) [ "$(head -c 2 "$1")" = '#!' ] && echo "# $tag" ;;
    esac
    return 0
}

# add FILE LINE: puts LINE first, or second after a #!, <?xml or <!DOCTYPE
# line; the file keeps its mode.
add() {
    local copy
    copy=$(mktemp)
    case "$(head -n 1 "$1")" in
        '#!'* | '<?xml'* | '<!DOCTYPE'* | '<!doctype'*)
            { head -n 1 "$1"; printf '%s\n' "$2"; tail -n +2 "$1"; } >"$copy" ;;
        *)
            { printf '%s\n' "$2"; cat "$1"; } >"$copy" ;;
    esac
    cat "$copy" >"$1"
    rm -f "$copy"
}

main() {
    local mode=check source_dir file line missing=0
    if [ "${1:-}" = --add ]; then
        mode=add
        shift
    fi
    source_dir=${1:-$(dirname "$0")/..}
    cd "$source_dir"
    git rev-parse --is-inside-work-tree >/dev/null 2>&1 \
        || { echo "$PWD is not a git checkout: no list of tracked files" >&2; exit 77; }

    while IFS= read -r -d '' file; do
        [ -f "$file" ] || continue
        line=$(comment "$file")
        [ -n "$line" ] || continue
        head -n 3 "$file" | grep -qF "$tag" && continue
        if [ "$mode" = add ]; then
            add "$file" "$line"
            echo "added: $file"
        else
            echo "no licence line: $file"
            missing=$((missing + 1))
        fi
    done < <(git ls-files -z)

    if [ "$missing" -ne 0 ]; then
        echo "$missing source file(s) lack \"$tag\" on their first three lines" >&2
        echo "(scripts/licence-lines.sh --add puts it in)" >&2
        exit 1
    fi
}

# The whole script is read before it runs: --add may edit this very file.
main "$@"; exit
