// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/numbertext.h"

#include <QLocale>
#include <QtTest>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

using namespace velmora;

namespace {

using FloatLimits = std::numeric_limits<float>;
using DoubleLimits = std::numeric_limits<double>;

// The separators the rows choose from. The default NumberText() used in readingRoundsOnceToSingle
// reads the point form.
const QChar point = QLatin1Char('.');
const QChar comma = QLatin1Char(',');

// Floats are compared bit for bit: a fuzzy compare would hide a result one
// unit in the last place off, and the sign of zero.
QString bits(float value)
{
    // 9 significant digits are enough to tell any two floats apart, and the 8 hex digits show the
    // sign bit. Comparing these strings therefore fails on a one-unit difference or on 0 against
    // -0, and prints both values.
    return QStringLiteral("%1 (0x%2)")
        .arg(double(value), 0, 'g', 9)
        .arg(std::bit_cast<quint32>(value), 8, 16, QLatin1Char('0'));
}

QString bits(double value)
{
    // The same for doubles: 17 digits and the 16-hex-digit pattern.
    return QStringLiteral("%1 (0x%2)")
        .arg(value, 0, 'g', 17)
        .arg(std::bit_cast<quint64>(value), 16, 16, QLatin1Char('0'));
}

// 1 + 2^-24 lies exactly halfway between the singles 1 and 1 + 2^-23, and is
// a double. A text a hair above it is nearer to 1 + 2^-23, but read as a
// double first it becomes the halfway value, which then rounds to even: 1.
const QString halfwayAboveOne = QStringLiteral("1.000000059604644775390625");
// Above the halfway point by 1e-29, far below the spacing of doubles near 1 (2^-52). A double read
// loses the excess and lands on the halfway value; a direct single read rounds up.
const QString justAboveHalfwayAboveOne = QStringLiteral("1.00000005960464477539062500001");
// Below the halfway point; it rounds to 1 whether read directly or through a double.
const QString justBelowHalfwayAboveOne = QStringLiteral("1.000000059604644775390624999");

// Halfway between the largest single and 2^128: ties go to 2^128, which is
// an overflow; a hair below it still reads as the largest single.
const QString halfwayPastLargestSingle =
    QStringLiteral("3.40282356779733661637539395458142568448E38");
// Differs from the halfway text only in its last digit, which is enough to stay below the tie and
// round down to FloatLimits::max().
const QString justBelowHalfwayPastLargestSingle =
    QStringLiteral("3.40282356779733661637539395458142568447E38");

} // namespace

// Checks NumberText reading and writing singles and doubles under a chosen decimal separator, bit
// for bit, and picking the separator from a locale.
class tst_NumberText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void isEmptyText_data();
    void isEmptyText();
    void textToSingle_data();
    void textToSingle();
    void textToSingleRefuses_data();
    void textToSingleRefuses();
    void readingRoundsOnceToSingle();
    void textToDouble_data();
    void textToDouble();
    void singleToText_data();
    void singleToText();
    void doubleToText_data();
    void doubleToText();
    void writtenSinglesReadBack_data();
    void writtenSinglesReadBack();
    void separatorFromLocale_data();
    void separatorFromLocale();
    void systemLocaleFollowsTheDefaultLocale();

private:
    // The default locale that init() saves and cleanup() restores, so a test that calls
    // QLocale::setDefault does not change the tests after it.
    QLocale m_defaultLocale;
};

// QTest calls this before each test function.
void tst_NumberText::init()
{
    m_defaultLocale = QLocale();
}

void tst_NumberText::cleanup()
{
    QLocale::setDefault(m_defaultLocale);
}

// The rows expect true for null and for empty text, and false for blanks, a tab, a digit or a lone
// minus, so blank text does not count as empty.
void tst_NumberText::isEmptyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");

    QTest::newRow("empty text") << QString() << true;
    QTest::newRow("empty, not null") << QStringLiteral("") << true;
    QTest::newRow("one blank") << QStringLiteral(" ") << false;
    QTest::newRow("three blanks") << QStringLiteral("   ") << false;
    QTest::newRow("a tab") << QStringLiteral("\t") << false;
    QTest::newRow("zero") << QStringLiteral("0") << false;
    QTest::newRow("lone minus") << QStringLiteral("-") << false;
}

void tst_NumberText::isEmptyText()
{
    QFETCH(QString, text);
    QFETCH(bool, empty);
    QCOMPARE(NumberText::IsEmptyText(text), empty);
}

// Accepted forms: blanks and tabs around, an optional sign, digits on either side of the separator
// (one side may be empty), and E or e exponents with a sign or leading zeros. Values too small for
// a single read as a signed zero rather than being refused.
void tst_NumberText::textToSingle_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");

    QTest::newRow("integer") << point << "12" << 12.0f;
    QTest::newRow("one blank before and after") << point << " 12 " << 12.0f;
    QTest::newRow("tabs and blanks around") << point << "\t 12\t " << 12.0f;
    QTest::newRow("exponent 1E2") << point << "1E2" << 100.0f;
    QTest::newRow("lower-case exponent") << point << "1e2" << 100.0f;
    QTest::newRow("exponent with plus") << point << "1E+2" << 100.0f;
    QTest::newRow("exponent with minus") << point << "2.5E-1" << 0.25f;
    QTest::newRow("exponent with leading zeros") << point << "1E-07" << 1e-7f;
    QTest::newRow("plus sign") << point << "+7" << 7.0f;
    QTest::newRow("minus sign") << point << "-2" << -2.0f;
    QTest::newRow("no digit before the separator") << point << ".5" << 0.5f;
    QTest::newRow("no digit after the separator") << point << "5." << 5.0f;
    QTest::newRow("trailing zero") << point << "3.50" << 3.5f;
    QTest::newRow("leading zero") << point << "045" << 45.0f;
    QTest::newRow("many leading zeros") << point << "0000000000000000000000000001" << 1.0f;
    QTest::newRow("negative zero keeps its sign") << point << "-0" << -0.0f;
    QTest::newRow("one tenth") << point << "0.1" << 0.1f;
    // Floats near 87.35 are 2^-17 apart, and 0.35 × 2^17 = 45875.2 rounds down to 45875, so the
    // nearest single lies below 87.35.
    QTest::newRow("87.35 to the single below it") << point << "87.35" << 87.35f;
    // Forty digits, more than a single holds, must still round to the single nearest one third.
    QTest::newRow("forty digits of one third")
        << point << "0.3333333333333333333333333333333333333333" << 1.0f / 3.0f;
    QTest::newRow("too small for a single reads as 0") << point << "1E-50" << 0.0f;
    QTest::newRow("too small and negative reads as -0") << point << "-1E-50" << -0.0f;
    QTest::newRow("huge negative exponent reads as 0")
        << point << "1E-99999999999999999999" << 0.0f;
    // 1E-45 rounds to 2^-149, about 1.4013e-45, the smallest subnormal.
    QTest::newRow("smallest subnormal") << point << "1E-45" << FloatLimits::denorm_min();
    QTest::newRow("a subnormal") << point << "1E-40" << 1e-40f;
    // 3.4028235E38 is the shortest text that reads back as FloatLimits::max().
    QTest::newRow("largest single") << point << "3.4028235E38" << FloatLimits::max();
    QTest::newRow("largest single, negative") << point << "-3.4028235E38" << -FloatLimits::max();
    QTest::newRow("just below halfway past the largest single")
        << point << justBelowHalfwayPastLargestSingle << FloatLimits::max();
    // Exactly halfway between 1 and 1 + 2^-23; the tie goes to the even last bit, which is 1.
    QTest::newRow("halfway above 1 ties to even, down")
        << point << halfwayAboveOne << 1.0f;
    QTest::newRow("just below halfway above 1") << point << justBelowHalfwayAboveOne << 1.0f;
    QTest::newRow("just above halfway above 1 rounds up")
        << point << justAboveHalfwayAboveOne << std::nextafter(1.0f, 2.0f);
    // 1 + 3·2^-24 lies halfway between 1 + 2^-23 (odd last bit) and 1 + 2^-22 (even), so the tie
    // goes up to 1 + 2^-22 = 1.0000002384185791015625.
    QTest::newRow("halfway above 1 + 2^-23 ties to even, up")
        << point << "1.000000178813934326171875" << 1.0000002384185791015625f;

    // Under a comma separator the comma takes the point's place in every form, including with a
    // sign, an exponent and surrounding blanks.
    QTest::newRow("comma: 3,5") << comma << "3,5" << 3.5f;
    QTest::newRow("comma: blanks, sign and exponent") << comma << " -3,5E1 " << -35.0f;
    QTest::newRow("comma: no digit before") << comma << ",5" << 0.5f;
    QTest::newRow("comma: no digit after") << comma << "5," << 5.0f;
}

void tst_NumberText::textToSingle()
{
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(float, expected);

    const std::optional<float> value = NumberText(separator).TextToSingle(text);
    // Checked first so a refusal prints the text instead of dereferencing an empty optional.
    QVERIFY2(value.has_value(), qPrintable(text));
    QCOMPARE(bits(*value), bits(expected));
}

// Refused: empty or blank text, inf and nan in any case, hex forms, a sign or separator without
// digits, a second sign or separator, an exponent with no digits, a fraction or a blank, any blank
// inside, letters and symbols, whitespace other than blank and tab, the U+2212 minus, non-ASCII
// digits, the other separator or grouping, and anything that rounds past FloatLimits::max().
void tst_NumberText::textToSingleRefuses_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << point << "";
    QTest::newRow("one blank") << point << " ";
    QTest::newRow("blanks and a tab") << point << "  \t ";
    QTest::newRow("inf") << point << "inf";
    QTest::newRow("INF") << point << "INF";
    QTest::newRow("-inf") << point << "-inf";
    QTest::newRow("infinity") << point << "infinity";
    QTest::newRow("nan") << point << "nan";
    QTest::newRow("NaN") << point << "NaN";
    QTest::newRow("hex integer") << point << "0x10";
    QTest::newRow("hex float") << point << "0x1p3";
    QTest::newRow("lone plus") << point << "+";
    QTest::newRow("lone minus") << point << "-";
    QTest::newRow("lone separator") << point << ".";
    QTest::newRow("sign and separator") << point << "-.";
    QTest::newRow("exponent without mantissa digits") << point << ".E1";
    QTest::newRow("two separators") << point << "1.2.3";
    QTest::newRow("two separators together") << point << "1..2";
    QTest::newRow("exponent without digits") << point << "1E";
    QTest::newRow("exponent sign without digits") << point << "1E+";
    QTest::newRow("exponent alone") << point << "E5";
    QTest::newRow("fractional exponent") << point << "1E5.5";
    QTest::newRow("blank inside the exponent") << point << "1E 5";
    QTest::newRow("blank between digits") << point << "1 2";
    QTest::newRow("blank after the sign") << point << "- 5";
    QTest::newRow("two signs") << point << "+-1";
    QTest::newRow("double minus") << point << "--1";
    QTest::newRow("trailing sign") << point << "1-";
    QTest::newRow("trailing letter") << point << "12a";
    QTest::newRow("leading letter") << point << "a12";
    QTest::newRow("word") << point << "abc";
    QTest::newRow("underscore grouping") << point << "1_000";
    QTest::newRow("currency sign") << point << "$5";
    QTest::newRow("percent sign") << point << "5%";
    QTest::newRow("line feed before") << point << "\n12";
    QTest::newRow("no-break space after") << point << QStringLiteral("12\u00A0");
    QTest::newRow("minus sign character") << point << QStringLiteral("\u221212");
    QTest::newRow("full-width digits") << point << QStringLiteral("\uFF11\uFF12");
    QTest::newRow("Arabic-Indic digits") << point << QStringLiteral("\u0661\u0662");
    QTest::newRow("comma under the point separator") << point << "1,5";
    QTest::newRow("grouped under the point separator") << point << "1,000.5";
    QTest::newRow("point under the comma separator") << comma << "3.5";
    QTest::newRow("grouped under the comma separator") << comma << "1.000,5";
    QTest::newRow("point as the only separator under comma") << comma << "1.";
    // 3.4028236E38 lies above the halfway point past the largest single (about 3.40282357E38), so
    // it would round to 2^128 and is refused as an overflow.
    QTest::newRow("just past the largest single") << point << "3.4028236E38";
    QTest::newRow("halfway past the largest single") << point << halfwayPastLargestSingle;
    QTest::newRow("1E39") << point << "1E39";
    QTest::newRow("-1E39") << point << "-1E39";
    // An overflowing exponent is refused, while the equally huge negative exponent in the accepted
    // rows reads as 0.
    QTest::newRow("huge exponent") << point << "1E99999999999999999999";
}

void tst_NumberText::textToSingleRefuses()
{
    QFETCH(QChar, separator);
    QFETCH(QString, text);

    const std::optional<float> value = NumberText(separator).TextToSingle(text);
    // value_or(0) lets the message be built even when value is empty, which is the passing case.
    QVERIFY2(!value.has_value(), qPrintable(QStringLiteral("read as ") + bits(value.value_or(0))));
}

// The case above where reading through a double gives a different single:
// check that the test data really tells the two ways apart.
void tst_NumberText::readingRoundsOnceToSingle()
{
    // from_chars reads narrow characters, so the text is turned into Latin-1 bytes first.
    const QByteArray ascii = justAboveHalfwayAboveOne.toLatin1();
    double viaDouble = 0;
    // The double route: the text becomes exactly 1 + 2^-24, and the cast then ties to even, giving
    // 1.0f.
    std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), viaDouble);
    QCOMPARE(bits(static_cast<float>(viaDouble)), bits(1.0f));

    // NumberText must give the next float above 1 instead, so it rounds from the text straight to
    // a single.
    const std::optional<float> direct = NumberText().TextToSingle(justAboveHalfwayAboveOne);
    QVERIFY(direct.has_value());
    QCOMPARE(bits(*direct), bits(std::nextafter(1.0f, 2.0f)));
}

// In rows with ok false, expected is not used. Doubles refuse values past the largest double
// (1.8E308) but read 1E-400 as 0, as singles do with tiny values.
void tst_NumberText::textToDouble_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer with blanks") << point << " 12 " << true << 12.0;
    QTest::newRow("exponent") << point << "1E2" << true << 100.0;
    QTest::newRow("one tenth") << point << "0.1" << true << 0.1;
    QTest::newRow("87.35") << point << "87.35" << true << 87.35;
    QTest::newRow("negative zero") << point << "-0" << true << -0.0;
    // 3.4028236E38 is refused as a single but read as a double, so each width has its own range.
    QTest::newRow("past the single range is a double") << point << "3.4028236E38" << true
                                                       << 3.4028236e38;
    QTest::newRow("largest double") << point << "1.7976931348623157E308" << true
                                    << DoubleLimits::max();
    QTest::newRow("smallest subnormal double") << point << "5E-324" << true
                                               << DoubleLimits::denorm_min();
    QTest::newRow("too small for a double reads as 0") << point << "1E-400" << true << 0.0;
    // 1 + 2^-53 is halfway between 1 and the next double; the tie goes to even, 1, and one more
    // digit tips it up.
    QTest::newRow("halfway above 1 ties to even")
        << point << "1.00000000000000011102230246251565404236316680908203125" << true << 1.0;
    QTest::newRow("just above halfway above 1")
        << point << "1.000000000000000111022302462515654042363166809082031251" << true
        << std::nextafter(1.0, 2.0);
    QTest::newRow("comma: 3,5") << comma << "3,5" << true << 3.5;

    QTest::newRow("beyond the double range") << point << "1.8E308" << false << 0.0;
    QTest::newRow("beyond the double range, negative") << point << "-1.8E308" << false << 0.0;
    QTest::newRow("empty") << point << "" << false << 0.0;
    QTest::newRow("one blank") << point << " " << false << 0.0;
    QTest::newRow("inf") << point << "inf" << false << 0.0;
    QTest::newRow("nan") << point << "nan" << false << 0.0;
    QTest::newRow("hex") << point << "0x1p3" << false << 0.0;
    QTest::newRow("point under the comma separator") << comma << "3.5" << false << 0.0;
    QTest::newRow("comma under the point separator") << point << "3,5" << false << 0.0;
}

void tst_NumberText::textToDouble()
{
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);

    const std::optional<double> value = NumberText(separator).TextToDouble(text);
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QCOMPARE(bits(*value), bits(expected));
}

// The rows expect seven significant digits, rounded, with no trailing zeros. Plain form runs from
// 0.0001 to 9999999; outside that it is exponent form with a sign and at least two exponent
// digits. -0 is written "0", and there is no thousands grouping.
void tst_NumberText::singleToText_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("45") << point << 45.0f << "45";
    QTest::newRow("83.5") << point << 83.5f << "83.5";
    QTest::newRow("0.25") << point << 0.25f << "0.25";
    QTest::newRow("single nearest one third") << point << 1.0f / 3.0f << "0.3333333";
    QTest::newRow("single nearest two thirds rounds up") << point << 2.0f / 3.0f << "0.6666667";
    QTest::newRow("single nearest 87.35, below it") << point << 87.35f << "87.35";
    QTest::newRow("single nearest 0.1") << point << 0.1f << "0.1";
    QTest::newRow("zero") << point << 0.0f << "0";
    QTest::newRow("negative zero") << point << -0.0f << "0";
    QTest::newRow("negative") << point << -2.0f << "-2";
    QTest::newRow("negative below 1") << point << -0.5f << "-0.5";
    QTest::newRow("trailing integer zeros stay") << point << 100.0f << "100";
    // To seven digits, 0.99999994 gives 0.9999999 because the eighth digit 4 rounds down.
    // 1.99999988 rounds up to 2.000000, and the zeros are dropped.
    QTest::newRow("largest single below 1 keeps seven nines") << point << 0.99999994f
                                                              << "0.9999999";
    QTest::newRow("largest single below 2 rounds up to 2") << point << 1.99999988f << "2";
    QTest::newRow("seven digits") << point << 1234567.0f << "1234567";
    QTest::newRow("largest total below ten million") << point << 9999999.0f << "9999999";
    QTest::newRow("ten million") << point << 1e7f << "1E+07";
    // 12345678 needs eight digits, so it goes to exponent form: 1.2345678 rounds to 1.234568.
    QTest::newRow("eight digits rounded to seven") << point << 12345678.0f << "1.234568E+07";
    QTest::newRow("0.0001 is plain") << point << 0.0001f << "0.0001";
    QTest::newRow("0.00001 in exponent form") << point << 0.00001f << "1E-05";
    QTest::newRow("largest single") << point << FloatLimits::max() << "3.402823E+38";
    QTest::newRow("smallest subnormal") << point << FloatLimits::denorm_min() << "1.401298E-45";
    QTest::newRow("comma: 3.5") << comma << 3.5f << "3,5";
    QTest::newRow("comma: exponent form") << comma << 1.5e20f << "1,5E+20";
    QTest::newRow("comma: integer") << comma << 45.0f << "45";
}

void tst_NumberText::singleToText()
{
    QFETCH(QChar, separator);
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText(separator).SingleToText(value), text);
}

// Doubles get fifteen significant digits under the same rules. For example, 57/18 = 3.1666… ends
// in …667, and 0.1 + 0.2 writes "0.3" even though it is not exactly 0.3. 1E15 would need sixteen
// digits, so it goes to exponent form.
void tst_NumberText::doubleToText_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("3.5") << point << 3.5 << "3.5";
    QTest::newRow("57 / 18") << point << 57.0 / 18.0 << "3.16666666666667";
    QTest::newRow("83.5 / 27") << point << 83.5 / 27.0 << "3.09259259259259";
    QTest::newRow("24 / 7") << point << 24.0 / 7.0 << "3.42857142857143";
    QTest::newRow("2 / 3") << point << 2.0 / 3.0 << "0.666666666666667";
    QTest::newRow("0.1 + 0.2") << point << 0.1 + 0.2 << "0.3";
    QTest::newRow("0.875") << point << 0.875 << "0.875";
    QTest::newRow("zero") << point << 0.0 << "0";
    QTest::newRow("negative zero") << point << -0.0 << "0";
    QTest::newRow("negative") << point << -3.5 << "-3.5";
    QTest::newRow("fifteen nines") << point << 999999999999999.0 << "999999999999999";
    QTest::newRow("1E15 in exponent form") << point << 1e15 << "1E+15";
    QTest::newRow("0.0001 is plain") << point << 0.0001 << "0.0001";
    QTest::newRow("0.00001 in exponent form") << point << 0.00001 << "1E-05";
    QTest::newRow("large ratio") << point << 1.7014115e38 << "1.7014115E+38";
    QTest::newRow("comma: 57 / 18") << comma << 57.0 / 18.0 << "3,16666666666667";
    // Rounded to 15 digits these would lie past the largest double.
    QTest::newRow("largest double") << point << std::numeric_limits<double>::max() << "1.79769313486231E+308";
    // The comma replaces the point in exponent form, and the lowest double keeps its minus.
    QTest::newRow("largest negative double") << comma << std::numeric_limits<double>::lowest()
                                             << "-1,79769313486231E+308";
    // Rounded to fifteen digits this would be 1.79769313486232E308, past the largest double. The
    // row expects the …231 text instead, the same as the value just below it.
    QTest::newRow("just inside the band") << point << 1.797693134862315e308 << "1.79769313486231E+308";
    QTest::newRow("just below the band") << point << 1.79769313486231e308 << "1.79769313486231E+308";
}

// Every written text must also read back as a double, which the largest-double rows depend on.
void tst_NumberText::doubleToText()
{
    QFETCH(QChar, separator);
    QFETCH(double, value);
    QFETCH(QString, text);
    const NumberText numbers(separator);
    QCOMPARE(numbers.DoubleToText(value), text);
    QVERIFY(numbers.TextToDouble(text).has_value());
}

// Whatever SingleToText writes, exponent form included, reads back and is
// written again the same way, under either separator.
void tst_NumberText::writtenSinglesReadBack_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<float>("value");

    // Each value is run under both separators, giving twenty rows.
    const struct
    {
        const char *name;
        float value;
    } values[] = {
        {"87.35", 87.35f},
        {"one third", 1.0f / 3.0f},
        {"negative", -2.5f},
        {"ten million", 1e7f},
        {"eight digits", 12345678.0f},
        {"0.00001", 0.00001f},
        {"negative and tiny", -1.5e-20f},
        {"largest single", FloatLimits::max()},
        {"largest single, negative", -FloatLimits::max()},
        {"smallest subnormal", FloatLimits::denorm_min()},
    };
    for (const auto &row : values) {
        QTest::addRow("%s, point", row.name) << point << row.value;
        QTest::addRow("%s, comma", row.name) << comma << row.value;
    }
}

// Writing, reading as a single and writing again must give the same text; so must reading as a
// double and narrowing to a float. Seven digits are therefore enough to land on a float that
// prints the same, even if its bits differ.
void tst_NumberText::writtenSinglesReadBack()
{
    QFETCH(QChar, separator);
    QFETCH(float, value);

    const NumberText numbers(separator);
    const QString text = numbers.SingleToText(value);
    const std::optional<float> single = numbers.TextToSingle(text);
    QVERIFY2(single.has_value(), qPrintable(text));
    QCOMPARE(numbers.SingleToText(*single), text);
    const std::optional<double> asDouble = numbers.TextToDouble(text);
    QVERIFY2(asDouble.has_value(), qPrintable(text));
    QCOMPARE(numbers.SingleToText(static_cast<float>(*asDouble)), text);
}

// The C and US English locales give a point; German and French give a comma.
void tst_NumberText::separatorFromLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");

    QTest::newRow("C") << QLocale::c() << point;
    QTest::newRow("English, United States")
        << QLocale(QLocale::English, QLocale::UnitedStates) << point;
    QTest::newRow("German, Germany") << QLocale(QLocale::German, QLocale::Germany) << comma;
    QTest::newRow("French, France") << QLocale(QLocale::French, QLocale::France) << comma;
}

void tst_NumberText::separatorFromLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);

    const NumberText numbers = NumberText::forLocale(locale);
    QCOMPARE(numbers.decimalSeparator(), separator);
    // Writing never groups thousands, whatever the locale does.
    QCOMPARE(numbers.SingleToText(1234567.0f), QStringLiteral("1234567"));
}

// forSystemLocale follows QLocale::setDefault. The changed default is undone by cleanup() after
// this test.
void tst_NumberText::systemLocaleFollowsTheDefaultLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const NumberText german = NumberText::forSystemLocale();
    QCOMPARE(german.decimalSeparator(), comma);
    QCOMPARE(german.SingleToText(3.5f), QStringLiteral("3,5"));

    // A second change of the default is seen as well: UK English gives a point.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(NumberText::forSystemLocale().decimalSeparator(), point);
}

// Creates a core application object with no GUI before running the tests.
QTEST_GUILESS_MAIN(tst_NumberText)
#include "tst_numbertext.moc"
