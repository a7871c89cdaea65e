// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/numbertext.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace velmora {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

using AsciiNumber = QVarLengthArray<char, 64>;

// A text that passed the grammar check: the number in the plain ASCII form
// that std::from_chars reads ("-", digits, ".", "e", exponent; no "+" in
// front, no blanks), and the rough decimal magnitude of its first non-zero
// digit, which tells an overflow from an underflow when from_chars reports
// the value out of range.
struct CheckedNumber
{
    AsciiNumber ascii;
    bool negative = false;
    long long magnitude = 0;
};

// Exponents are clamped far beyond anything a double can hold, so that a
// text with a thousand-digit exponent cannot overflow the magnitude sum.
constexpr long long exponentClamp = 1'000'000'000;

// The grammar of a number in the user's notation: blanks, an optional sign,
// digits with at most one separator (at least one digit in all), an optional
// exponent ("E"/"e", optional sign, at least one digit), blanks. Anything
// else, "inf", "nan", hex forms and the other notation's separator included,
// is refused here before from_chars sees it.
std::optional<CheckedNumber> checkGrammar(const QString &text, QChar separator)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;

    CheckedNumber number;
    qsizetype i = begin;
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        number.negative = text.at(i) == QLatin1Char('-');
        if (number.negative)
            number.ascii.append('-');
        ++i;
    }

    qsizetype integerDigits = 0;
    qsizetype fractionDigits = 0;
    qsizetype firstNonZero = -1; // position among all mantissa digits
    bool seenSeparator = false;
    for (; i < end; ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            if (firstNonZero < 0 && c != QLatin1Char('0'))
                firstNonZero = integerDigits + fractionDigits;
            (seenSeparator ? fractionDigits : integerDigits) += 1;
            number.ascii.append(char(c.unicode()));
        } else if (c == separator && !seenSeparator) {
            seenSeparator = true;
            number.ascii.append('.');
        } else {
            break;
        }
    }
    if (integerDigits + fractionDigits == 0)
        return std::nullopt;

    long long exponent = 0;
    if (i < end && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))) {
        number.ascii.append('e');
        ++i;
        bool negativeExponent = false;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            negativeExponent = text.at(i) == QLatin1Char('-');
            number.ascii.append(negativeExponent ? '-' : '+');
            ++i;
        }
        qsizetype exponentDigits = 0;
        for (; i < end && isDigit(text.at(i)); ++i, ++exponentDigits) {
            number.ascii.append(char(text.at(i).unicode()));
            if (exponent < exponentClamp)
                exponent = exponent * 10 + (text.at(i).unicode() - '0');
        }
        if (exponentDigits == 0)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != end)
        return std::nullopt;

    // The first non-zero digit stands for 10^(integerDigits - 1 - position).
    if (firstNonZero >= 0)
        number.magnitude = exponent + (integerDigits - 1 - firstNonZero);
    return number;
}

// Reads a checked number correctly rounded to T in one step. A value too
// small for T rounds to a signed zero (from_chars reports it out of range);
// a value too large for T is no number.
template <typename T>
std::optional<T> readNumber(const QString &text, QChar separator)
{
    const std::optional<CheckedNumber> number = checkGrammar(text, separator);
    if (!number)
        return std::nullopt;

    const char *first = number->ascii.constData();
    const char *last = first + number->ascii.size();
    T value{};
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (number->magnitude < 0)
            return number->negative ? -T(0) : T(0);
        return std::nullopt;
    }
    if (ec != std::errc() || ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Writes a value with at most `precision` significant digits, as %g would
// but locale-free: trailing zeros and a bare separator are dropped by
// to_chars itself; the exponent form becomes "E+07"/"E-05". The
// calculations check every result before writing it, so no infinity or NaN
// reaches here from them; one would come out as "inf" or "nan", which reads
// as no number.
template <typename T>
QString writeNumber(T value, int precision, QChar separator)
{
    if (value == T(0))
        return QStringLiteral("0"); // negative zero included

    // Room for a sign, 15 digits, a separator, "e-308" and then some.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::general, precision);
    Q_ASSERT(ec == std::errc());

    // Next to the largest value, rounding to `precision` digits can round
    // past it ("1.79769313486232e+308"); the text then steps one unit in its
    // last digit toward zero, so that it still reads as a number.
    T readBack;
    if (std::from_chars(buffer, end, readBack).ec == std::errc::result_out_of_range) {
        char *last = std::find(buffer, end, 'e') - 1;
        while (*last == '0') {
            *last = '9';
            --last;
        }
        --*last;
        // A last digit of 0 after the step is a trailing zero: drop it.
        char *mantissaEnd = std::find(buffer, end, 'e');
        char *keep = mantissaEnd;
        while (keep[-1] == '0')
            --keep;
        if (keep[-1] == '.')
            --keep;
        end = std::copy(mantissaEnd, end, keep);
    }

    QString text;
    text.reserve(int(end - buffer));
    for (const char *p = buffer; p != end; ++p) {
        switch (*p) {
        case '.':
            text.append(separator);
            break;
        case 'e':
            text.append(QLatin1Char('E'));
            break;
        default:
            text.append(QLatin1Char(*p));
            break;
        }
    }
    return text;
}

} // namespace

NumberText::NumberText(QChar decimalSeparator)
    : m_separator(decimalSeparator)
{
}

NumberText NumberText::forLocale(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    return NumberText(point.isEmpty() ? QLatin1Char('.') : point.at(0));
}

NumberText NumberText::forSystemLocale()
{
    // The default locale is the system's unless the program (or a test) set
    // another with QLocale::setDefault().
    return forLocale(QLocale());
}

bool NumberText::IsEmptyText(const QString &text)
{
    return text.isEmpty();
}

std::optional<float> NumberText::TextToSingle(const QString &text) const
{
    return readNumber<float>(text, m_separator);
}

QString NumberText::SingleToText(float value) const
{
    return writeNumber(value, 7, m_separator);
}

std::optional<double> NumberText::TextToDouble(const QString &text) const
{
    return readNumber<double>(text, m_separator);
}

QString NumberText::DoubleToText(double value) const
{
    return writeNumber(value, 15, m_separator);
}

bool NumberText::IsNumberForm(const QString &text) const
{
    return checkGrammar(text, m_separator).has_value();
}

} // namespace velmora
