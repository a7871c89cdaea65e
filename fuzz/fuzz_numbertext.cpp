// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the number text operations.
//
// The first byte of an input picks the decimal separator ("." or ",") and
// what is exercised:
//   read, Latin-1  the rest of the input is a text of Latin-1 characters
//   read, UTF-16   the rest is a text of UTF-16 code units (lone surrogates,
//                  other scripts' digits and wide forms included)
//   write single   the rest gives the bits of a float
//   write double   the rest gives the bits of a double
//
// Reading is checked against a grammar of our own (blanks, sign, digits with
// at most one separator, exponent) and, for every text that is a number,
// against glibc's correctly rounded strtof/strtod in the C locale. Writing is
// checked for its form and for reading back as the value rounded to 7 or 15
// significant digits, which glibc's printf gives exactly (a double so close
// to the largest that its 15-digit text would lie past the range is written
// one unit lower in its last digit). Any disagreement aborts with the text
// and both results.

#include "calc/numbertext.h"

#include <QString>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>

using velmora::NumberText;

namespace {

[[noreturn]] void fail(const char *what, const QString &text, const std::string &detail)
{
    std::string shown;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7f) {
            shown += char(u);
        } else {
            char escaped[12];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(u));
            shown += escaped;
        }
    }
    std::fprintf(stderr, "number text check failed: %s\n  text: \"%s\"\n  %s\n", what, shown.c_str(),
                 detail.c_str());
    std::abort();
}

// strtof/strtod in the C locale whatever the process locale is.
locale_t cLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// The grammar, written down independently of NumberText: blanks (space or
// tab) around the number, an optional sign, digits with at most one
// separator and at least one digit, an optional exponent of "E" or "e", an
// optional sign and at least one digit. Gives the number in the plain ASCII
// form strtod reads, or nothing for a text outside the grammar.
std::optional<std::string> referenceGrammar(const QString &text, char16_t separator)
{
    auto blank = [](char16_t u) { return u == u' ' || u == u'\t'; };
    auto digit = [](char16_t u) { return u >= u'0' && u <= u'9'; };

    std::u16string s(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    size_t first = 0;
    size_t last = s.size();
    while (first < last && blank(s[first]))
        ++first;
    while (last > first && blank(s[last - 1]))
        --last;
    s = s.substr(first, last - first);

    std::string ascii;
    size_t i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ascii += char(s[i++]);

    const size_t mantissaStart = i;
    int separators = 0;
    int digits = 0;
    while (i < s.size() && (digit(s[i]) || s[i] == separator)) {
        if (s[i] == separator) {
            ++separators;
            ascii += '.';
        } else {
            ++digits;
            ascii += char(s[i]);
        }
        ++i;
    }
    if (digits == 0 || separators > 1 || i == mantissaStart)
        return std::nullopt;

    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ascii += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ascii += char(s[i++]);
        const size_t exponentStart = i;
        while (i < s.size() && digit(s[i]))
            ascii += char(s[i++]);
        if (i == exponentStart)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    return ascii;
}

template <typename T>
T referenceRead(const std::string &ascii)
{
    locale_t previous = uselocale(cLocale());
    T value;
    if constexpr (std::is_same_v<T, float>)
        value = std::strtof(ascii.c_str(), nullptr);
    else
        value = std::strtod(ascii.c_str(), nullptr);
    uselocale(previous);
    return value;
}

template <typename T>
std::string describe(std::optional<T> value)
{
    if (!value)
        return "no number";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", double(*value));
    return buffer;
}

template <typename T>
bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Reading a text as a single and as a double must give what the grammar and
// strtof/strtod say: no number outside the grammar or beyond the type's
// range, otherwise the correctly rounded value, bit for bit (signed zeros
// included; a magnitude too small for the type reads as zero).
template <typename T>
void checkRead(const NumberText &numbers, const QString &text, const std::optional<std::string> &ascii)
{
    std::optional<T> got;
    if constexpr (std::is_same_v<T, float>)
        got = numbers.TextToSingle(text);
    else
        got = numbers.TextToDouble(text);
    const char *kind = std::is_same_v<T, float> ? "single" : "double";

    if (!ascii) {
        if (got)
            fail("a text outside the grammar read as a number", text,
                 std::string(kind) + " " + describe(got));
        return;
    }
    const T expected = referenceRead<T>(*ascii);
    if (std::isinf(expected)) {
        if (got)
            fail("a number beyond the range read as a value", text,
                 std::string(kind) + " " + describe(got) + ", reference " + *ascii);
        return;
    }
    if (!got || !sameBits(*got, expected))
        fail("a number read differently from strtod", text,
             std::string(kind) + " " + describe(got) + ", expected " + describe(std::optional<T>(expected))
                 + " from " + *ascii);
}

void checkReading(const QString &text, char16_t separator)
{
    const NumberText numbers{QChar(separator)};
    const std::optional<std::string> ascii = referenceGrammar(text, separator);
    checkRead<float>(numbers, text, ascii);
    checkRead<double>(numbers, text, ascii);
}

// The form of a written figure: "0" for zero; otherwise an optional "-", a
// mantissa of at most `precision` significant digits with the user's
// separator, no trailing zeros after it and no bare separator, a "0" before
// the separator below 1, and an exponent "E+dd"/"E-dd" only outside the
// plain span -4 <= x < precision of the rounded value's decimal exponent x.
template <typename T>
void checkWritten(const QString &text, T value, int precision, char16_t separator)
{
    if (value == T(0)) {
        if (text != QStringLiteral("0"))
            fail("zero not written as 0", text, describe(std::optional<T>(value)));
        return;
    }

    // The value rounded to `precision` significant digits, exactly, and its
    // decimal exponent.
    char rounded[64];
    locale_t previous = uselocale(cLocale());
    std::snprintf(rounded, sizeof rounded, "%.*e", precision - 1, double(value));
    uselocale(previous);
    const int exponent = std::atoi(std::strchr(rounded, 'e') + 1);
    const bool plain = exponent >= -4 && exponent < precision;

    const std::u16string s(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    size_t i = 0;
    if (value < 0) {
        if (s.empty() || s[0] != u'-')
            fail("a negative figure without its minus", text, rounded);
        i = 1;
    }
    std::string mantissaDigits;
    bool separatorSeen = false;
    size_t separatorAt = 0;
    for (; i < s.size() && ((s[i] >= u'0' && s[i] <= u'9') || s[i] == separator); ++i) {
        if (s[i] == separator) {
            if (separatorSeen)
                fail("two separators written", text, rounded);
            separatorSeen = true;
            separatorAt = i;
        } else {
            mantissaDigits += char(s[i]);
        }
    }
    const size_t mantissaEnd = i;
    if (mantissaDigits.empty())
        fail("a figure written without digits", text, rounded);
    if (separatorSeen && (separatorAt + 1 == mantissaEnd || s[mantissaEnd - 1] == u'0'))
        fail("a trailing zero or a bare separator written", text, rounded);

    const size_t firstSignificant = mantissaDigits.find_first_not_of('0');
    const size_t lastSignificant = mantissaDigits.find_last_not_of('0');
    if (firstSignificant == std::string::npos)
        fail("a non-zero figure written with zero digits only", text, rounded);
    if (lastSignificant - firstSignificant + 1 > size_t(precision))
        fail("more significant digits written than allowed", text, rounded);

    if (plain) {
        if (mantissaEnd != s.size())
            fail("a figure of ordinary size written with an exponent", text, rounded);
        const bool belowOne = exponent < 0;
        const size_t start = value < 0 ? 1 : 0;
        if (belowOne && (s[start] != u'0' || !separatorSeen || separatorAt != start + 1))
            fail("a figure below 1 written without its leading 0", text, rounded);
        if (!belowOne && s[start] == u'0')
            fail("a leading zero written", text, rounded);
    } else {
        if (mantissaEnd + 4 > s.size() || s[mantissaEnd] != u'E'
            || (s[mantissaEnd + 1] != u'+' && s[mantissaEnd + 1] != u'-'))
            fail("an exponent written in another form than E+dd", text, rounded);
        for (size_t k = mantissaEnd + 2; k < s.size(); ++k)
            if (s[k] < u'0' || s[k] > u'9')
                fail("an exponent with a non-digit", text, rounded);
    }
}

template <typename T>
void checkWriting(T value, char16_t separator)
{
    if (!std::isfinite(value))
        return;
    const NumberText numbers{QChar(separator)};
    constexpr bool single = std::is_same_v<T, float>;
    constexpr int precision = single ? 7 : 15;

    QString text;
    std::optional<T> back;
    if constexpr (single) {
        text = numbers.SingleToText(value);
        back = numbers.TextToSingle(text);
    } else {
        text = numbers.DoubleToText(value);
        back = numbers.TextToDouble(text);
    }
    checkWritten(text, value, precision, separator);

    // Read back, the text gives the value nearest to the figure rounded to
    // 7 (15) significant digits.
    char rounded[64];
    locale_t previous = uselocale(cLocale());
    std::snprintf(rounded, sizeof rounded, "%.*e", precision - 1, double(value));
    uselocale(previous);
    T expected = referenceRead<T>(rounded);
    if (value == T(0))
        expected = T(0);
    if (!single && std::isinf(expected)) {
        // Next to the largest double, 15 digits round past the range; the
        // text then steps down one unit in its last digit and reads as the
        // double nearest to 1.79769313486231E+308.
        std::snprintf(rounded, sizeof rounded, "%s1.79769313486231e308", value < 0 ? "-" : "");
        expected = referenceRead<T>(rounded);
    }
    if (!back)
        fail(single ? "a written single does not read back" : "a written double does not read back", text,
             std::string("value ") + describe(std::optional<T>(value)) + ", rounded " + rounded);
    if (!(*back == expected))
        fail(single ? "a written single reads back as another value" : "a written double reads back as another value",
             text, "read " + describe(back) + ", expected " + describe(std::optional<T>(expected)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const char16_t separator = (mode & 0x4) ? u',' : u'.';
    ++data;
    --size;

    switch (mode & 0x3) {
    case 0:
        checkReading(QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)), separator);
        break;
    case 1: {
        QString text(qsizetype(size / 2), Qt::Uninitialized);
        for (size_t k = 0; k < size / 2; ++k)
            text[qsizetype(k)] = QChar(char16_t(data[2 * k] | (data[2 * k + 1] << 8)));
        checkReading(text, separator);
        break;
    }
    case 2: {
        uint32_t bits = 0;
        std::memcpy(&bits, data, std::min(size, sizeof bits));
        checkWriting(std::bit_cast<float>(bits), separator);
        break;
    }
    case 3: {
        uint64_t bits = 0;
        std::memcpy(&bits, data, std::min(size, sizeof bits));
        checkWriting(std::bit_cast<double>(bits), separator);
        break;
    }
    }
    return 0;
}
