// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/quotedtext.h"

namespace velmora {

namespace {

constexpr qsizetype shownCharacters = 40;
constexpr QChar leftQuote(0x201C);
constexpr QChar rightQuote(0x201D);
constexpr QChar ellipsis(0x2026);
constexpr QChar replacement(QChar::ReplacementCharacter);

bool isVisibleSafe(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

// The first `shownCharacters` characters and "…" when the text is longer;
// a surrogate pair is never cut in half.
QString shortened(const QString &text)
{
    if (text.size() <= shownCharacters)
        return text;
    qsizetype cut = shownCharacters;
    // If the 40th UTF-16 unit is the high half of a pair, cutting at 40 would split that pair, so
    // the cut moves to 39. For example, 41 units with a pair at 39–40 give 39 units and "…".
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + ellipsis;
}

} // namespace

QString visibleText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            shown.append(c);
            shown.append(text.at(++i));
        } else if (c.isSurrogate()) {
            shown.append(replacement);
        } else if (c.unicode() < 0x20) {
            // C0 controls map onto the Control Pictures run U+2400 + code: a tab (0x09) becomes
            // U+2409 ␉.
            shown.append(QChar(0x2400 + c.unicode()));
        } else if (c.unicode() == 0x7F) {
            // DEL's picture, U+2421 ␡, lies outside that run, so it is mapped on its own.
            shown.append(QChar(0x2421));
        } else if (!isVisibleSafe(c)) {
            shown.append(replacement);
        } else {
            shown.append(c);
        }
    }
    return shown;
}

QString quotedText(const QString &text)
{
    // Shortening comes first, so the 40 counts the user's own characters; visibleText keeps the
    // length anyway, one unit for each unit.
    return leftQuote + visibleText(shortened(text)) + rightQuote;
}

} // namespace velmora
