// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/letterscale.h"

#include "calc/quotedtext.h"

#include <QStringList>

namespace velmora {

namespace {

// Upper bounds on the length of a letter and of a points text, checked by fromText and
// isPlainPoints.
constexpr qsizetype LongestLetter = 16;
constexpr qsizetype LongestPoints = 16;

// Dashes a student may type for the minus of "A -": the hyphen-minus, the
// minus sign and the en dash.
bool isDash(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2212) || c == QChar(0x2013);
}

// Points as a scale writes them: digits, then "." and digits or nothing.
// No sign and no exponent, so that the text means the same number with
// either separator in place of the ".".
bool isPlainPoints(const QString &points)
{
    // Examples: "4" and "3.67" pass. "3.", ".5", "+3", "3,67" and "3.6.7" fail, the last at its
    // second '.' inside the digit loop.
    if (points.isEmpty() || points.size() > LongestPoints)
        return false;
    qsizetype i = 0;
    while (i < points.size() && points.at(i) >= QLatin1Char('0') && points.at(i) <= QLatin1Char('9'))
        ++i;
    if (i == 0)
        return false;
    if (i == points.size())
        return true;
    if (points.at(i) != QLatin1Char('.') || i + 1 == points.size())
        return false;
    for (++i; i < points.size(); ++i) {
        if (points.at(i) < QLatin1Char('0') || points.at(i) > QLatin1Char('9'))
            return false;
    }
    return true;
}

// True for any control, format, line-separator or paragraph-separator character, which fromText
// refuses in a letter.
bool hasControl(const QString &text)
{
    for (QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

QString lineMessage(int line, const QString &what)
{
    return QStringLiteral("Line %1 of the letter scale: %2").arg(line).arg(what);
}

} // namespace

LetterScale::LetterScale(QList<Letter> letters)
    : m_letters(std::move(letters))
{
}

LetterScale::LetterScale()
    : LetterScale(standard())
{
}

// The table is built on the first call and reused by later ones.
LetterScale LetterScale::standard()
{
    // The grade scale screen's table, letters and points as it writes them.
    static const QList<Letter> table{
        {QStringLiteral("A"), QStringLiteral("4.00")},   {QStringLiteral("A -"), QStringLiteral("3.67")},
        {QStringLiteral("B +"), QStringLiteral("3.33")}, {QStringLiteral("B"), QStringLiteral("3.00")},
        {QStringLiteral("B -"), QStringLiteral("2.67")}, {QStringLiteral("C +"), QStringLiteral("2.33")},
        {QStringLiteral("C"), QStringLiteral("2.00")},   {QStringLiteral("C -"), QStringLiteral("1.67")},
        {QStringLiteral("D +"), QStringLiteral("1.33")}, {QStringLiteral("D"), QStringLiteral("1.00")},
        {QStringLiteral("D -"), QStringLiteral("0.67")}, {QStringLiteral("F"), QStringLiteral("0.00")},
    };
    return LetterScale(table);
}

// Drops every whitespace character, maps the three dashes to '-' and upper-cases, so "a −", "A-"
// and "A -" all give "A-".
QString LetterScale::letterKey(const QString &letter)
{
    QString key;
    key.reserve(letter.size());
    for (QChar c : letter) {
        if (c.isSpace())
            continue;
        key.append(isDash(c) ? QLatin1Char('-') : c);
    }
    return key.toUpper();
}

std::optional<LetterScale> LetterScale::fromText(const QString &text, QString *error)
{
    // Every check stops the parse at the first bad line. The message is stored only when `error`
    // is non-null, and no partial scale is returned.
    const auto refuse = [error](const QString &message) -> std::optional<LetterScale> {
        if (error)
            *error = message;
        return std::nullopt;
    };

    // Points are compared as the term calculation reads a grade.
    const NumberText numbers(QLatin1Char('.'));
    // Both separators are tried because a letter is refused if it reads as a number with either of
    // them.
    const NumberText commaNumbers(QLatin1Char(','));
    QList<Letter> letters;
    QStringList keys;
    QStringList counted;

    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        // Lines are counted from 1, blank ones included, so a message's line number matches the
        // line's position in the text even after blank lines.
        const int line = n + 1;
        QString entry = lines.at(n);
        // Chopping a trailing CR lets text with CRLF line ends parse like LF text.
        if (entry.endsWith(QLatin1Char('\r')))
            entry.chop(1);
        if (entry.trimmed().isEmpty())
            continue;
        // The first '=' splits the line; any later '=' lands in the points and fails
        // isPlainPoints.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            return refuse(lineMessage(line, QStringLiteral("%1 has no \u201C=\u201D between the letter and its points "
                                                           "(write it as \u201CA -=3.67\u201D).")
                                                .arg(quotedText(entry))));
        const QString letter = entry.left(equals).trimmed();
        const QString points = entry.mid(equals + 1).trimmed();
        if (letter.isEmpty())
            return refuse(lineMessage(line, QStringLiteral("the points %1 have no letter.").arg(quotedText(points))));
        if (letter.size() > LongestLetter)
            return refuse(lineMessage(line, QStringLiteral("the letter %1 is longer than %2 characters.")
                                                .arg(quotedText(letter))
                                                .arg(LongestLetter)));
        if (hasControl(letter))
            return refuse(lineMessage(line, QStringLiteral("the letter %1 holds a character that cannot be shown.")
                                                .arg(quotedText(letter))));
        if (numbers.IsNumberForm(letter) || commaNumbers.IsNumberForm(letter))
            return refuse(lineMessage(line, QStringLiteral("the letter %1 is a number; a letter must not read as grade points.")
                                                .arg(quotedText(letter))));
        if (!isPlainPoints(points))
            return refuse(lineMessage(line, QStringLiteral("the points %1 of %2 are not grade points written like "
                                                           "\u201C3.67\u201D (digits, a point, digits).")
                                                .arg(quotedText(points), quotedText(letter))));
        // Duplicates are found by key, so "B+" after "b +" is refused, and the message names the
        // earlier letter as it was written.
        const QString key = letterKey(letter);
        const qsizetype sameLetter = keys.indexOf(key);
        if (sameLetter >= 0)
            return refuse(lineMessage(line, QStringLiteral("the letter %1 is already on the scale as %2.")
                                                .arg(quotedText(letter), quotedText(letters.at(sameLetter).letter))));
        // isPlainPoints has already passed, so a failed read is reported as points too large.
        const std::optional<float> value = numbers.TextToSingle(points);
        if (!value)
            return refuse(lineMessage(line, QStringLiteral("the points %1 of %2 are too large.")
                                                .arg(quotedText(points), quotedText(letter))));
        // Points are compared by their written single, so "3.0" after "3.00" is refused as the
        // same points.
        const QString count = numbers.SingleToText(*value);
        const qsizetype samePoints = counted.indexOf(count);
        if (samePoints >= 0)
            return refuse(lineMessage(line, QStringLiteral("%1 has the same points as %2 (%3); each letter needs points of its own.")
                                                .arg(quotedText(letter), quotedText(letters.at(samePoints).letter), points)));
        // Points are stored as typed, with '.', not as the counted text.
        letters.append({letter, points});
        keys.append(key);
        counted.append(count);
    }
    // Empty text, or text of only blank lines, ends here.
    if (letters.isEmpty())
        return refuse(QStringLiteral("The letter scale has no letters: write one \u201Cletter=points\u201D a line, "
                                     "such as \u201CA=4.00\u201D."));
    return LetterScale(std::move(letters));
}

// Lines are joined by '\n' with no trailing newline. For a scale built by fromText or standard(),
// letters hold no '=' and points have the plain form, so fromText can read the result back.
QString LetterScale::toText() const
{
    QStringList lines;
    lines.reserve(m_letters.size());
    for (const Letter &l : m_letters)
        lines.append(l.letter + QLatin1Char('=') + l.points);
    return lines.join(QLatin1Char('\n'));
}

const QList<LetterScale::Letter> &LetterScale::letters() const
{
    return m_letters;
}

// Swaps the '.' of the stored points for the screen's separator: "3.67" with ',' gives "3,67".
QString LetterScale::pointsWith(const Letter &letter, QChar separator)
{
    QString points = letter.points;
    points.replace(QLatin1Char('.'), separator);
    return points;
}

std::optional<QString> LetterScale::pointsFor(const QString &typed, QChar separator) const
{
    const QString key = letterKey(typed);
    // A typed text of only spaces gives an empty key and matches nothing.
    if (key.isEmpty())
        return std::nullopt;
    // The first letter with the same key wins, in scale order.
    for (const Letter &l : m_letters) {
        if (letterKey(l.letter) == key)
            return pointsWith(l, separator);
    }
    return std::nullopt;
}

QString LetterScale::letterFor(const QString &gradeText, const NumberText &numbers) const
{
    // The term calculation counts a grade as a single: two texts are the same
    // grade when they read to the same single, which their written forms say.
    const std::optional<float> grade = numbers.TextToSingle(gradeText);
    if (!grade)
        return {};
    // Comparing written forms makes "3.670" match the letter of "3.67". A text that is no number,
    // or that matches no letter, gives an empty string.
    const QString counted = numbers.SingleToText(*grade);
    for (const Letter &l : m_letters) {
        // Scale points are read with the screen's separator, like a typed grade.
        const std::optional<float> points = numbers.TextToSingle(pointsWith(l, numbers.decimalSeparator()));
        if (points && numbers.SingleToText(*points) == counted)
            return l.letter;
    }
    return {};
}

// Picks the letter with the fewest points not below `needed`, in double precision. With the
// standard scale, 3.5 gives "A -" (3.67), and anything above 4.00 gives an empty string.
QString LetterScale::lowestLetterAtLeast(const QString &needed, const NumberText &numbers) const
{
    const std::optional<double> least = numbers.TextToDouble(needed);
    if (!least)
        return {};
    const Letter *found = nullptr;
    double foundPoints = 0;
    for (const Letter &l : m_letters) {
        const std::optional<double> points = numbers.TextToDouble(pointsWith(l, numbers.decimalSeparator()));
        // Points that do not read are skipped rather than failing the search.
        if (!points || *points < *least)
            continue;
        // Of two letters with equal points the earlier is kept, because the test is a strict '<'.
        if (!found || *points < foundPoints) {
            found = &l;
            foundPoints = *points;
        }
    }
    return found ? found->letter : QString();
}

} // namespace velmora
