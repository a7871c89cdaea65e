// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// Texts in a file meant for a spreadsheet. A spreadsheet runs a cell that
// starts with "=", "+", "-" or "@" (and, in some, a tab or a carriage
// return) as a formula, which can reach other files or programs. Such a
// text that is no number gets a leading apostrophe: the mark spreadsheets
// use for "text as typed", shown in a cell as it is, so a reader sees that
// the text was kept and can take the apostrophe off; a tab would hide the
// change, and some spreadsheets trim it and run the formula after all.
// A text that already starts with an apostrophe gets one more, so taking
// one off always gives the text back.

// True when a spreadsheet could run the text as a formula: it starts with
// one of those characters and is not a plain number (digits, one "." or
// ",", a sign, an exponent).
bool runsInSpreadsheet(const QString &text);

// The text with a leading apostrophe where it could run or starts with one.
QString guardedForSpreadsheet(const QString &text);

// A text that is no number, for a cell of a table a spreadsheet reads: with
// a leading apostrophe where a spreadsheet could take it for a number, a
// date or a formula (it starts with a digit, a sign, ".", ",", a blank, a
// tab, "=", "@" or an apostrophe), so it stays the text it is.
QString keptAsText(const QString &text);

// guardedForSpreadsheet undone: one leading apostrophe taken off.
QString unguardedFromSpreadsheet(const QString &text);

} // namespace velmora
