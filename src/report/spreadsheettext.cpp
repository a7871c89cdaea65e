// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/spreadsheettext.h"

#include "calc/numbertext.h"

namespace velmora {

namespace {
constexpr QChar apostrophe(u'\'');
}

bool runsInSpreadsheet(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Only these first characters can start a formula. A text starting with anything else is never
    // guarded by this check.
    static const QString starts = QStringLiteral("=+-@\t\r");
    if (!starts.contains(text.front()))
        return false;
    // Numbers may start with a sign too, so "-3.5" or "+2,0" is left alone. Both decimal
    // separators are tried, since the file's separator may be either.
    return !NumberText(QLatin1Char('.')).IsNumberForm(text) && !NumberText(QLatin1Char(',')).IsNumberForm(text);
}

QString guardedForSpreadsheet(const QString &text)
{
    // A leading apostrophe is doubled, so that unguardedFromSpreadsheet, which removes exactly
    // one, gives the text back.
    if (text.startsWith(apostrophe) || runsInSpreadsheet(text))
        return apostrophe + text;
    return text;
}

QString keptAsText(const QString &text)
{
    if (text.isEmpty())
        return text;
    static const QString starts = QStringLiteral("+-.,=@'\t\r\n ");
    const QChar first = text.front();
    // Wider than runsInSpreadsheet: digits, any blank and any apostrophe also count, and numbers
    // are not exempted.
    if (first.isDigit() || starts.contains(first) || first.isSpace())
        return apostrophe + text;
    return text;
}

QString unguardedFromSpreadsheet(const QString &text)
{
    return text.startsWith(apostrophe) ? text.mid(1) : text;
}

} // namespace velmora
