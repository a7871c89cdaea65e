#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core stays free of windows: velmora_store and velmora_calc link no Qt
# Gui or Widgets, and no file of theirs includes a widget or Gui header or a
# header of the program's layers above them; the store and the report
# include nothing of ui, screens, commands, app, figures or planner; and the
# store's tests neither link nor include anything of the screens.
#   $1  a program that links only velmora_store and velmora_calc
#   $2  the source tree
#   $3  velmora_store's link libraries, $4 velmora_calc's (";"-separated)
set -u
program=$1 source=$2 store_libs=$3 calc_libs=$4
status=0

for libs in "velmora_store:$store_libs" "velmora_calc:$calc_libs"; do
    target=${libs%%:*}
    if grep -Eq '(Gui|Widgets|velmora_ui|velmora_screens|velmora_commands)' <<<"${libs#*:}"; then
        echo "$target links ${libs#*:}" >&2
        status=1
    fi
done

needed=$(readelf -d "$program" | grep NEEDED)
if [ -z "$needed" ]; then
    echo "readelf shows no libraries for $program" >&2
    status=1
fi
if grep -Eq 'libQt6(Gui|Widgets|OpenGL|PrintSupport)' <<<"$needed"; then
    echo "$program, built from the store and the calculations only, needs:" >&2
    grep -E 'libQt6(Gui|Widgets|OpenGL|PrintSupport)' <<<"$needed" >&2
    status=1
fi

# Qualified Gui and Widgets headers, the usual unqualified ones, and the
# program's own layers above the core.
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((QtGui|QtWidgets|QtPrintSupport)/|(QWidget|QApplication|QGuiApplication|QLineEdit|QLabel|QPushButton|QMessageBox|QColor|QFont|QPalette|QPixmap|QIcon|QClipboard)[>"]|(ui|screens|commands|app)/)'
files=$(find "$source/src/store" "$source/src/calc" -name '*.h' -o -name '*.cpp')
if [ -z "$files" ]; then
    echo "no sources under $source/src/store and $source/src/calc" >&2
    exit 1
fi
if grep -EHn "$pattern" $files >&2; then
    echo "the files above include what the core must not" >&2
    status=1
fi

# The store and the report are read by every front end: they include
# nothing of the screens, the commands, the programs or the planner.
layers='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](ui|screens|commands|app|figures|planner)/'
files=$(find "$source/src/store" "$source/src/report" -name '*.h' -o -name '*.cpp')
if [ -z "$files" ]; then
    echo "no sources under $source/src/store and $source/src/report" >&2
    exit 1
fi
if grep -EHn "$layers" $files >&2; then
    echo "the files above, of the store or the report, include a layer above them" >&2
    status=1
fi

# The store's own tests link nothing of the screens either.
tests_cmake="$source/tests/store/CMakeLists.txt"
if grep -En 'velmora_(ui|screens|commands|app)' "$tests_cmake" >&2; then
    echo "the store's tests above link a layer above the store" >&2
    status=1
fi
if grep -EHn "$layers" "$source"/tests/store/*.h "$source"/tests/store/*.cpp >&2; then
    echo "the store's tests above include a layer above the store" >&2
    status=1
fi
exit $status
