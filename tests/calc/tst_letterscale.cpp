// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/letterscale.h"

#include <QTest>

using namespace velmora;

namespace {

// The two separators every scale check runs under. The first two comparisons in
// everyLetterInItsSpellings expect pointsFor with no separator to give the same text as pointsFor
// with point.
const QChar point = QLatin1Char('.');
const QChar comma = QLatin1Char(',');

// The grade scale screen's table as its labels show it.
struct ScaleRow
{
    // Letter as the screen shows it, with a blank between a letter and its sign, e.g. "A -";
    // spellings() removes that blank to get the bare form.
    const char *letter;
    // Points as text with two decimals and a point; the tests swap the point for a comma to get
    // the text expected under a comma separator.
    const char *points;
};
// Runs from the highest points to the lowest. standardIsTheScreensTable compares it index by index
// with LetterScale::standard(), so this order must be the scale's own order.
constexpr ScaleRow screenTable[] = {
    {"A", "4.00"},   {"A -", "3.67"}, {"B +", "3.33"}, {"B", "3.00"}, {"B -", "2.67"}, {"C +", "2.33"},
    {"C", "2.00"},   {"C -", "1.67"}, {"D +", "1.33"}, {"D", "1.00"}, {"D -", "0.67"}, {"F", "0.00"},
};

// The ways a student may write a letter of the table: as the screen writes
// it, without the blank, in small letters, with blanks around and inside,
// with a minus sign or an en dash.
QStringList spellings(const QString &letter)
{
    // Removing every blank turns "A -" into "A-" and leaves "F" as one character; the size check
    // below depends on this.
    QString bare = letter;
    bare.remove(QLatin1Char(' '));
    // Five spellings for each letter: as shown, bare, bare in lower case, the lower-case shown
    // form with a blank before and a tab after, and bare with blanks on both sides. For a
    // one-letter entry such as "A", the first two are the same text.
    QStringList all{letter, bare, bare.toLower(), QStringLiteral(" ") + letter.toLower() + QStringLiteral("\t"),
                    QStringLiteral(" %1 ").arg(bare)};
    // Only letters with a sign reach two characters once bare, e.g. "B+". There are seven such
    // letters in the table, so "A" and "F" get no extra forms.
    if (bare.size() == 2) {
        // Two blanks between letter and sign, e.g. "B  +", so a run of blanks inside must still
        // match.
        all << bare.at(0) + QStringLiteral("  ") + bare.at(1);
        // Only the four minus letters get the dash forms: U+2212 right after the upper-case
        // letter, and the lower-case letter, a blank and U+2013.
        if (bare.at(1) == QLatin1Char('-')) {
            all << bare.at(0) + QString(QChar(0x2212)) << bare.at(0).toLower() + QStringLiteral(" ") + QChar(0x2013);
        }
    }
    return all;
}

} // namespace

// Exercises LetterScale's standard table, lookups from letter to points and from points to letter,
// the lowest letter that reaches a figure, and reading and writing the scale as text.
class tst_LetterScale : public QObject
{
    Q_OBJECT
private slots:
    void standardIsTheScreensTable();
    void everyLetterInItsSpellings_data();
    void everyLetterInItsSpellings();
    void unknownLettersGiveNothing_data();
    void unknownLettersGiveNothing();
    void letterFor_data();
    void letterFor();
    void lowestLetterAtLeast_data();
    void lowestLetterAtLeast();
    void textRoundTrips();
    void fromTextReads_data();
    void fromTextReads();
    void fromTextRefuses_data();
    void fromTextRefuses();
    void ownScaleIsUsed();
};

// A default-constructed scale must equal standard(). Its letters must be exactly the screen
// table's rows in the same order, with the points held as text.
void tst_LetterScale::standardIsTheScreensTable()
{
    const LetterScale standard = LetterScale::standard();
    const QList<LetterScale::Letter> &letters = standard.letters();
    QVERIFY(LetterScale() == standard);
    // The cast is needed because QCOMPARE wants both sides of one type, while std::size gives
    // size_t.
    QCOMPARE(letters.size(), qsizetype(std::size(screenTable)));
    for (qsizetype i = 0; i < letters.size(); ++i) {
        QCOMPARE(letters.at(i).letter, QString::fromUtf8(screenTable[i].letter));
        QCOMPARE(letters.at(i).points, QString::fromUtf8(screenTable[i].points));
    }
}

// One row per letter and spelling: 12 letters × 5 spellings, plus 7 for the double-blank form,
// plus 4 × 2 dash forms, gives 75 rows.
void tst_LetterScale::everyLetterInItsSpellings_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("points");
    for (const ScaleRow &row : screenTable) {
        const QString letter = QString::fromUtf8(row.letter);
        for (const QString &typed : spellings(letter))
            QTest::addRow("%s as '%s'", row.letter, qPrintable(typed)) << typed << letter << QString::fromUtf8(row.points);
    }
}

// Every spelling must give the letter's points text. Under a comma separator the same text comes
// back with the comma in place of the point, e.g. "3.67" becomes "3,67".
void tst_LetterScale::everyLetterInItsSpellings()
{
    QFETCH(QString, typed);
    QFETCH(QString, letter);
    QFETCH(QString, points);
    const LetterScale scale = LetterScale::standard();

    QCOMPARE(scale.pointsFor(typed), std::optional<QString>(points));
    QCOMPARE(scale.pointsFor(typed, point), std::optional<QString>(points));
    // Under a comma separator the stored text is a number the screens read.
    QString commaPoints = points;
    // Only the first point is a separator in these two-decimal texts, so replace() swaps exactly
    // one character.
    commaPoints.replace(point, comma);
    QCOMPARE(scale.pointsFor(typed, comma), std::optional<QString>(commaPoints));
    // The comma text must read under a comma NumberText and fail under a point one, so the stored
    // text really is in the comma form.
    QVERIFY(NumberText(comma).TextToSingle(commaPoints).has_value());
    QVERIFY(!NumberText(point).TextToSingle(commaPoints).has_value());

    // What is stored shows its letter again, under either separator.
    QCOMPARE(scale.letterFor(points, NumberText(point)), letter);
    // letterFor reads the grade through the NumberText it is given, so the comma text finds its
    // letter only with a comma reader.
    QCOMPARE(scale.letterFor(commaPoints, NumberText(comma)), letter);
}

// Texts that must give no points: signs the standard scale lacks (A+, F-, F+), a letter it lacks,
// a doubled or leading sign, two letters, a word, empty or blank text, a lone dash, a points
// figure, and a full-width A, which is not folded to A.
void tst_LetterScale::unknownLettersGiveNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("A+ is not on the scale") << QStringLiteral("A+");
    QTest::newRow("A + likewise") << QStringLiteral("A +");
    QTest::newRow("F-") << QStringLiteral("F-");
    QTest::newRow("F+") << QStringLiteral("F+");
    QTest::newRow("E") << QStringLiteral("E");
    QTest::newRow("two minuses") << QStringLiteral("A--");
    QTest::newRow("minus first") << QStringLiteral("-A");
    QTest::newRow("two letters") << QStringLiteral("AB");
    QTest::newRow("a word") << QStringLiteral("Pass");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("a dash alone") << QStringLiteral("-");
    QTest::newRow("points are not a letter") << QStringLiteral("3.67");
    QTest::newRow("a full-width A") << QStringLiteral("\uFF21");
}

void tst_LetterScale::unknownLettersGiveNothing()
{
    QFETCH(QString, typed);
    // Also nullopt under a comma separator, so a missing letter does not depend on how the points
    // would be written.
    QCOMPARE(LetterScale::standard().pointsFor(typed), std::nullopt);
    QCOMPARE(LetterScale::standard().pointsFor(typed, comma), std::nullopt);
}

// Each row maps grade text to the letter whose points equal it; an empty expected letter means
// that no letter matches.
void tst_LetterScale::letterFor_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("letter");
    QTest::newRow("as the scale writes it") << point << QStringLiteral("3.67") << QStringLiteral("A -");
    QTest::newRow("fewer zeros") << point << QStringLiteral("4") << QStringLiteral("A");
    QTest::newRow("more zeros") << point << QStringLiteral("3.3300") << QStringLiteral("B +");
    QTest::newRow("blanks around") << point << QStringLiteral(" 2.0 ") << QStringLiteral("C");
    QTest::newRow("exponent form") << point << QStringLiteral("267E-2") << QStringLiteral("B -");
    QTest::newRow("zero is F") << point << QStringLiteral("0") << QStringLiteral("F");
    // -0 compares equal to the 0.00 of F.
    QTest::newRow("negative zero is F") << point << QStringLiteral("-0") << QStringLiteral("F");
    // Counted as the same single as 3.67, so it counts as an A - in every figure.
    QTest::newRow("same single as 3.67") << point << QStringLiteral("3.6700001") << QStringLiteral("A -");
    // Floats near 3.67 are 2^-22 apart, about 2.4e-7. 3.6700001 is within half a step and lands on
    // the same single as 3.67, but 3.670001 is four steps away, so it matches no letter.
    QTest::newRow("a different single") << point << QStringLiteral("3.670001") << QString();
    QTest::newRow("between letters") << point << QStringLiteral("3.5") << QString();
    QTest::newRow("above the scale") << point << QStringLiteral("4.33") << QString();
    // Only numbers are matched; a letter given as grade text finds nothing.
    QTest::newRow("a letter is no grade text") << point << QStringLiteral("A") << QString();
    QTest::newRow("no number") << point << QStringLiteral("abc") << QString();
    QTest::newRow("empty") << point << QString() << QString();
    // The grade is read with the NumberText given in the row, so "3.67" under a comma is no
    // number. A whole number such as "1" reads the same under either separator.
    QTest::newRow("comma under comma") << comma << QStringLiteral("3,67") << QStringLiteral("A -");
    QTest::newRow("point under comma is no number") << comma << QStringLiteral("3.67") << QString();
    QTest::newRow("comma under point is no number") << point << QStringLiteral("3,67") << QString();
    QTest::newRow("whole under comma") << comma << QStringLiteral("1") << QStringLiteral("D");
}

void tst_LetterScale::letterFor()
{
    QFETCH(QChar, separator);
    QFETCH(QString, grade);
    QFETCH(QString, letter);
    QCOMPARE(LetterScale::standard().letterFor(grade, NumberText(separator)), letter);
}

// Each row gives a needed figure and the lowest letter whose points reach it. The letter is empty
// when the figure passes the top of the scale or is not a number.
void tst_LetterScale::lowestLetterAtLeast_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("needed");
    QTest::addColumn<QString>("letter");
    QTest::newRow("exactly a letter") << point << QStringLiteral("3.67") << QStringLiteral("A -");
    // This expects A, while letterFor matches 3.6700001 to A -, so the needed figure is compared
    // more finely than a single. As a single it would tie with 3.67 and give A -.
    QTest::newRow("just above a letter") << point << QStringLiteral("3.6700001") << QStringLiteral("A");
    QTest::newRow("a repeating figure") << point << QStringLiteral("3.66666666666667") << QStringLiteral("A -");
    QTest::newRow("just below B") << point << QStringLiteral("2.99") << QStringLiteral("B");
    QTest::newRow("the top") << point << QStringLiteral("4") << QStringLiteral("A");
    QTest::newRow("past the top") << point << QStringLiteral("4.01") << QString();
    QTest::newRow("zero") << point << QStringLiteral("0") << QStringLiteral("F");
    // Any figure at or below the lowest points needs only that lowest letter, here F.
    QTest::newRow("below zero") << point << QStringLiteral("-2.5") << QStringLiteral("F");
    QTest::newRow("no number") << point << QStringLiteral("x") << QString();
    // 1,5 read with the comma is 1.5. C (2.00) and C - (1.67) both reach it, and C - is the lower,
    // while D + (1.33) falls short.
    QTest::newRow("comma separator") << comma << QStringLiteral("1,5") << QStringLiteral("C -");
}

void tst_LetterScale::lowestLetterAtLeast()
{
    QFETCH(QChar, separator);
    QFETCH(QString, needed);
    QFETCH(QString, letter);
    QCOMPARE(LetterScale::standard().lowestLetterAtLeast(needed, NumberText(separator)), letter);
}

// toText writes one "letter=points" line per letter in table order; section(…, 0, 1) keeps the
// first two lines. Reading the whole text back must give the same letters and an equal scale.
void tst_LetterScale::textRoundTrips()
{
    const LetterScale standard = LetterScale::standard();
    QCOMPARE(standard.toText().section(QLatin1Char('\n'), 0, 1), QStringLiteral("A=4.00\nA -=3.67"));
    QString error;
    const std::optional<LetterScale> back = LetterScale::fromText(standard.toText(), &error);
    QVERIFY2(back.has_value(), qPrintable(error));
    QCOMPARE(back->letters(), standard.letters());
    QVERIFY(*back == standard);
}

void tst_LetterScale::fromTextReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("letters");   // "letter|points;..."
    // The rows expect blanks around letter and points to be trimmed while inner blanks stay, CR
    // and blank lines to be skipped, the file order to be kept, and the points text as written, so
    // "4" stays "4" and "4.30" keeps its zero.
    QTest::newRow("one letter") << QStringLiteral("P=1") << QStringLiteral("P|1");
    QTest::newRow("blanks dropped around, kept inside")
        << QStringLiteral("  A + = 4.30 \nA=4.00") << QStringLiteral("A +|4.30;A|4.00");
    QTest::newRow("blank lines and CRLF") << QStringLiteral("\r\nH=7\r\n\r\n  \nP=5\r\n") << QStringLiteral("H|7;P|5");
    QTest::newRow("order kept, not sorted") << QStringLiteral("F=0\nA=4") << QStringLiteral("F|0;A|4");
    QTest::newRow("letters beyond Latin") << QStringLiteral("Sehr gut=1.0\nÜ=2.5") << QStringLiteral("Sehr gut|1.0;Ü|2.5");
    QTest::newRow("whole points") << QStringLiteral("A=4") << QStringLiteral("A|4");
}

// Parses the text, flattens the letters into the "letter|points;…" form of the data column, then
// writes the scale out and parses it again without an error pointer; that second parse must equal
// the first.
void tst_LetterScale::fromTextReads()
{
    QFETCH(QString, text);
    QFETCH(QString, letters);
    QString error;
    const std::optional<LetterScale> scale = LetterScale::fromText(text, &error);
    QVERIFY2(scale.has_value(), qPrintable(error));
    QStringList read;
    for (const LetterScale::Letter &l : scale->letters())
        read << l.letter + QLatin1Char('|') + l.points;
    QCOMPARE(read.join(QLatin1Char(';')), letters);
    // Its own text reads back to the same scale.
    QCOMPARE(LetterScale::fromText(scale->toText(), nullptr), scale);
}

// Each bad text is paired with words the error must contain. Errors name the line counted from 1
// and quote values in typographic double quotes.
void tst_LetterScale::fromTextRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");   // a part of the reason
    QTest::newRow("empty") << QString() << QStringLiteral("has no letters");
    QTest::newRow("blank lines only") << QStringLiteral("\n  \n") << QStringLiteral("has no letters");
    QTest::newRow("no equals") << QStringLiteral("A=4\nB 3") << QStringLiteral("Line 2 of the letter scale: \u201CB 3\u201D has no \u201C=\u201D");
    QTest::newRow("empty letter") << QStringLiteral(" =4") << QStringLiteral("Line 1 of the letter scale: the points \u201C4\u201D have no letter");
    QTest::newRow("empty points") << QStringLiteral("A=") << QStringLiteral("the points \u201C\u201D of \u201CA\u201D are not grade points");
    QTest::newRow("points no number") << QStringLiteral("A=four") << QStringLiteral("\u201Cfour\u201D of \u201CA\u201D are not grade points");
    QTest::newRow("points with a comma") << QStringLiteral("A=4,00") << QStringLiteral("are not grade points");
    QTest::newRow("negative points") << QStringLiteral("A=-1") << QStringLiteral("are not grade points");
    QTest::newRow("signed points") << QStringLiteral("A=+1") << QStringLiteral("are not grade points");
    QTest::newRow("exponent points") << QStringLiteral("A=4E0") << QStringLiteral("are not grade points");
    QTest::newRow("bare point") << QStringLiteral("A=4.") << QStringLiteral("are not grade points");
    QTest::newRow("leading point") << QStringLiteral("A=.5") << QStringLiteral("are not grade points");
    // The text splits at the first '=', so the points become "4=3" and are refused.
    QTest::newRow("two equals") << QStringLiteral("A=4=3") << QStringLiteral("are not grade points");
    // Seventeen digits with no separator are refused as points.
    QTest::newRow("points too long") << QStringLiteral("A=") + QString(17, QLatin1Char('1')) << QStringLiteral("are not grade points");
    // A letter may not read as a number under either separator: "4,5" is refused as well as "4".
    QTest::newRow("letter is a number") << QStringLiteral("4=4.00") << QStringLiteral("the letter \u201C4\u201D is a number");
    QTest::newRow("letter is a comma number") << QStringLiteral("4,5=4.00") << QStringLiteral("is a number");
    QTest::newRow("letter too long") << QStringLiteral("ABCDEFGHIJKLMNOPQ=1") << QStringLiteral("longer than 16 characters");
    QTest::newRow("letter with a tab") << QStringLiteral("A\tB=1") << QStringLiteral("cannot be shown");
    // The clash is reported on the line of the second entry and names the letter already on the
    // scale.
    QTest::newRow("letter twice") << QStringLiteral("A=4\nA=3") << QStringLiteral("Line 2 of the letter scale: the letter \u201CA\u201D is already on the scale as \u201CA\u201D");
    // "a-" clashes with "A -", so letters are compared without case or blanks.
    QTest::newRow("letter twice in another spelling")
        << QStringLiteral("A -=3.67\nB=3\na-=3.5") << QStringLiteral("Line 3 of the letter scale: the letter \u201Ca-\u201D is already on the scale as \u201CA -\u201D");
    // Points are compared by value, so "4" and "4.00" clash. "3.6700001" clashes with "3.67"
    // because both give the same single.
    QTest::newRow("same points") << QStringLiteral("A=4\nB=4.00") << QStringLiteral("\u201CB\u201D has the same points as \u201CA\u201D (4.00)");
    QTest::newRow("same single") << QStringLiteral("A=3.67\nB=3.6700001") << QStringLiteral("has the same points as \u201CA\u201D");
}

// The error must contain the row's words. Called again with nullptr as the error pointer, fromText
// must still refuse and not break.
void tst_LetterScale::fromTextRefuses()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QString error;
    QCOMPARE(LetterScale::fromText(text, &error), std::nullopt);
    QVERIFY2(error.contains(words), qPrintable(error));
    // No error text asked for: still refused, and nothing breaks.
    QCOMPARE(LetterScale::fromText(text, nullptr), std::nullopt);
}

// A scale read from text replaces the standard one: its letters are matched without case or
// blanks, points come back as stored, and the standard letters F and B are unknown to it.
void tst_LetterScale::ownScaleIsUsed()
{
    const std::optional<LetterScale> scale =
        LetterScale::fromText(QStringLiteral("A+=4.33\nA=4\nA-=3.7\nE=0.5"), nullptr);
    QVERIFY(scale.has_value());
    QCOMPARE(scale->pointsFor(QStringLiteral("a +")), std::optional<QString>(QStringLiteral("4.33")));
    // The U+2212 minus matches the stored "A-", and the stored "3.7" comes back as "3,7" under a
    // comma.
    QCOMPARE(scale->pointsFor(QStringLiteral("A \u2212"), comma), std::optional<QString>(QStringLiteral("3,7")));
    QCOMPARE(scale->pointsFor(QStringLiteral("e")), std::optional<QString>(QStringLiteral("0.5")));
    // The standard scale's letters are not this scale's.
    QCOMPARE(scale->pointsFor(QStringLiteral("F")), std::nullopt);
    QCOMPARE(scale->pointsFor(QStringLiteral("B")), std::nullopt);
    // "3.70" matches the stored "3.7" by value; "3.67" belongs only to the standard scale, so it
    // matches nothing here.
    QCOMPARE(scale->letterFor(QStringLiteral("3.70"), NumberText(point)), QStringLiteral("A-"));
    QCOMPARE(scale->letterFor(QStringLiteral("3.67"), NumberText(point)), QString());
    // 4.1 is above A (4) but below A+ (4.33), so A+ is the lowest letter that reaches it.
    QCOMPARE(scale->lowestLetterAtLeast(QStringLiteral("4.1"), NumberText(point)), QStringLiteral("A+"));
    // 0,4 read with the comma is 0.4, which E (0.5) reaches. This scale has no F, so 0 also needs
    // E.
    QCOMPARE(scale->lowestLetterAtLeast(QStringLiteral("0,4"), NumberText(comma)), QStringLiteral("E"));
    QCOMPARE(scale->lowestLetterAtLeast(QStringLiteral("0"), NumberText(point)), QStringLiteral("E"));
}

// Runs the tests with no application object.
QTEST_APPLESS_MAIN(tst_LetterScale)
#include "tst_letterscale.moc"
