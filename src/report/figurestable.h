// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/figuresexchange.h"

namespace velmora {

class FiguresReport;

// The figures as a table to read in a spreadsheet (export --format table),
// counted from the classes as the transcript is (FiguresReport::fromClasses).
//
// CSV, UTF-8 with a byte order mark, lines ending in CR LF:
//   - a first line that labels it a table for reading, not a file to import;
//   - a heading: Term, Class, Grade, Hours, Points, G.P.A, Cumulative G.P.A, Note;
//   - per term that holds figures, a row a class (its points, grade times
//     hours by the term rule, where the class is counted) and a row for the
//     term: its points, hours, G.P.A and the cumulative G.P.A after it;
//   - a row of the totals;
//   - the notes, one a row under "Notes".
// Numbers are written as a spreadsheet in the user's locale reads them: the
// value the rules read, written with the user's decimal separator ("4.0"
// typed is the number 4; "3,5" where a comma is the separator), unquoted;
// where the separator is a comma the values are separated by semicolons, as
// such spreadsheets expect. A text that is no number is quoted and kept as
// text (spreadsheettext.h, keptAsText), so none runs as a formula.
ExportResult exportTable(const FiguresReport &report);

// Whether the text (a file's, decoded) starts with the table's label.
bool isFiguresTable(const QString &text);

// Why import does not read a table.
QString figuresTableRefusal();

} // namespace velmora
