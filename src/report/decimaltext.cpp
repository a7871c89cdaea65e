// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/decimaltext.h"

#include <algorithm>

namespace velmora {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Adds one unit in the last place of a string of digits; a carry out of the
// first digit puts a "1" in front.
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

} // namespace

std::optional<QString> roundDecimalText(const QString &text, int decimals, QChar separator)
{
    if (decimals < 0)
        return std::nullopt;
    qsizetype i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        ++i;

    // The digits without their separator, and how many stand before it.
    QString digits;
    qsizetype before = 0;
    bool seenSeparator = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            digits += c;
            if (!seenSeparator)
                ++before;
        } else if (c == separator && !seenSeparator) {
            seenSeparator = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty())
        return std::nullopt;

    if (i < text.size()) {
        if (text[i] != QLatin1Char('E') && text[i] != QLatin1Char('e'))
            return std::nullopt;
        ++i;
        bool exponentNegative = false;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            exponentNegative = text[i++] == QLatin1Char('-');
        if (i == text.size())
            return std::nullopt;
        qsizetype exponent = 0;
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i]) || exponent > 100000)
                return std::nullopt;
            exponent = exponent * 10 + text[i].digitValue();
        }
        before += exponentNegative ? -exponent : exponent;
    }

    // Whole part and fraction as digit strings, padded with zeros where the
    // exponent moves the separator beyond the digits.
    QString whole;
    QString fraction;
    if (before <= 0) {
        whole = QStringLiteral("0");
        fraction = QString(-before, QLatin1Char('0')) + digits;
    } else if (before >= digits.size()) {
        whole = digits + QString(before - digits.size(), QLatin1Char('0'));
    } else {
        whole = digits.left(before);
        fraction = digits.mid(before);
    }

    // The first dropped digit decides: 5 or more rounds the magnitude up,
    // which is half away from zero whatever follows it.
    const bool roundUp = fraction.size() > decimals && fraction[decimals] >= QLatin1Char('5');
    fraction = fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    if (roundUp) {
        QString all = incremented(whole + fraction);
        whole = all.left(all.size() - decimals);
        fraction = all.right(decimals);
    }

    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    const bool zero = whole == QLatin1String("0")
        && std::all_of(fraction.cbegin(), fraction.cend(), [](QChar c) { return c == QLatin1Char('0'); });

    QString result;
    if (negative && !zero)
        result += QLatin1Char('-');
    result += whole;
    if (decimals > 0)
        result += separator + fraction;
    return result;
}

QString visibleText(const QString &text, qsizetype maxChars)
{
    QString shown;
    const qsizetype kept = text.size() > maxChars ? maxChars : text.size();
    shown.reserve(kept + 1);
    for (qsizetype i = 0; i < kept; ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        if (u < 0x20)
            shown += QChar(0x2400 + u);   // the Control Pictures block: ␉, ␊, ␍ ...
        else if (u == 0x7f)
            shown += QChar(0x2421);
        else if (c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line
                 || c.category() == QChar::Separator_Paragraph || (u >= 0x80 && u < 0xa0))
            shown += QChar(QChar::ReplacementCharacter);
        else
            shown += c;
    }
    // Never end on half of a surrogate pair.
    if (kept < text.size() && !shown.isEmpty() && shown.back().isHighSurrogate())
        shown.chop(1);
    if (kept < text.size())
        shown += QChar(0x2026);
    return shown;
}

} // namespace velmora
