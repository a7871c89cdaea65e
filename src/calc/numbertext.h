// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

class QLocale;

namespace velmora {

// The one place that decides when a figure's text counts as entered, how a
// text becomes a number and how a number becomes a text again.
//
// Reading accepts: blanks before and after, an optional "+" or "-", digits
// with at most one decimal separator (".5" and "5." are numbers) and an
// optional exponent ("E" or "e", optional sign, digits). The value is
// correctly rounded to the nearest float or double in one step. "inf",
// "nan", hex forms and magnitudes past the type's largest finite value are
// not numbers.
//
// Writing gives at most 7 (single) or 15 (double) significant digits, with
// trailing zeros and a bare separator dropped, no group separators, and "0"
// for zero (negative zero included). A value is written in plain decimal
// form when, rounded to those digits, its decimal exponent x lies in
// -4 <= x < 7 (single) or -4 <= x < 15 (double): 0.0001 and 9999999 are
// plain, totals below ten million always are. Outside that span the exponent
// form is a capital "E", a sign and at least two digits: "1E+07",
// "1.234568E+07", "3.402823E+38", "1E-05"; it reads back as a number.
// (A double so close to the largest double that 15 digits would round past
// it is written one unit lower in its last digit: "1.79769313486231E+308".)
// Reading rounds a value too small for the type to zero (1E-50 reads as 0
// for a single) and a value in the subnormal range to that subnormal.
class NumberText
{
public:
    // The decimal separator of the user's regional settings is passed in, so
    // that the same rules can be exercised under "." and ",".
    explicit NumberText(QChar decimalSeparator = QLatin1Char('.'));
    static NumberText forLocale(const QLocale &locale);
    static NumberText forSystemLocale();

    QChar decimalSeparator() const { return m_separator; }

    static bool IsEmptyText(const QString &text);
    std::optional<float> TextToSingle(const QString &text) const;
    QString SingleToText(float value) const;
    std::optional<double> TextToDouble(const QString &text) const;
    QString DoubleToText(double value) const;

    // True when the text is written as a number in this notation, whatever
    // its size: a text that is one but does not read is beyond the range.
    bool IsNumberForm(const QString &text) const;

private:
    QChar m_separator;
};

} // namespace velmora
