// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

namespace velmora {

// How the help finder matches what a student types against the book's words
// and places itself on the display. Plain functions, no widgets.
namespace HelpWords {

// The form in which the Index compares a keyword with the typed letters:
// lower case, blanks made single, and the dots of an abbreviation dropped,
// so that "G.P.A", "g.p.a" and "GPA" all read "gpa".
QString indexForm(const QString &text);

// Whether the Index lists `keyword` for the typed letters: the keyword holds
// them anywhere, in index form. Empty letters list every keyword.
bool indexLists(const QString &keyword, const QString &typed);

// The longest search, in characters of words: a few words make a search,
// and the search engine's time grows steeply with the words it is given.
constexpr qsizetype MaxSearchLength = 200;

// The words handed to the full-text search: abbreviations written with dots
// ("G.P.A", "G.P.A.") are written without them, as the book writes the word
// in its text ("GPA"), and "backup" as the book says it, "back up".
QString searchWords(const QString &typed);

// A search result's snippet as plain text: highlighting dropped, entities
// such as &quot; read as the characters they stand for (even where the
// snippet cuts one short), blanks made single, and the page's `title` left
// off its start.
QString plainSnippet(const QString &snippet, const QString &title = QString());

// Where a window of `wanted` size goes beside the window whose frame is
// `avoid`, within `available` (both in display coordinates): to the right or
// the left of it, where the room is wider, else below or above it; shrunk to
// the room there, but not below `least`. Where no side has room for
// `least`, it takes `least` (never more than `available`) in the corner of
// `available` where it covers the least of `avoid`. The place always lies
// within `available`, and the same rectangles always give the same place.
QRect placeBeside(const QRect &avoid, const QSize &wanted, const QSize &least, const QRect &available);

} // namespace HelpWords

} // namespace velmora
