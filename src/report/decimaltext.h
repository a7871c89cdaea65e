// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace velmora {

// Rounding of a number text on its digits, never through a binary value:
// a 15-digit G.P.A such as 3.475 reads 3.48 at two decimals, where the
// double nearest to 3.475 (slightly below it) would give 3.47.
//
// `text` is a number as NumberText writes it: an optional "-", digits with
// at most one `separator`, an optional exponent ("E", a sign, digits). The
// result has exactly `decimals` digits after the separator (none and no
// separator for 0), ties going away from zero, no "-" on a result of zero.
// A text of another form gives nothing.
std::optional<QString> roundDecimalText(const QString &text, int decimals, QChar separator);

// A text for the eye: control, format and line-break characters as visible
// symbols (a tab as ␉, a line feed as ␊, others as �), and a text longer
// than `maxChars` cut to its first characters and "…".
QString visibleText(const QString &text, qsizetype maxChars = 40);

} // namespace velmora
