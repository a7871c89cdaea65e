// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding on decimal digits and the visible form of a text.

#include "report/decimaltext.h"

#include <QtTest>

using namespace velmora;

// Each test slot takes its rows from the slot of the same name ending in _data; QTEST_APPLESS_MAIN
// runs them without creating an application object.
class tst_DecimalText : public QObject
{
    Q_OBJECT

private slots:
    void roundsOnTheDigits_data();
    void roundsOnTheDigits();
    void refusesOtherForms_data();
    void refusesOtherForms();
    void showsControlsAndCutsLongTexts_data();
    void showsControlsAndCutsLongTexts();
};

void tst_DecimalText::roundsOnTheDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("rounded");

    const QChar dot('.');
    // 3.475 as a double lies below 3.475 and would round down in binary.
    QTest::newRow("tie goes up") << "3.475" << 2 << dot << "3.48";
    // The third decimal is 4, so the text rounds down to 3.47 however many nines follow it.
    QTest::newRow("just below a tie") << "3.47499999999999" << 2 << dot << "3.47";
    // Rounding 3.995 to two decimals carries through both nines into the whole part, and the
    // result keeps its two zeros.
    QTest::newRow("carry into the whole part") << "3.995" << 2 << dot << "4.00";
    // Rounding 9.9995 to three decimals turns 9.999 into 10.000, so the whole part grows from one
    // digit to two.
    QTest::newRow("carry adds a digit") << "9.9995" << 3 << dot << "10.000";
    // A tie rounds away from zero on either side: -2.5 gives -3, where rounding half to even would
    // give -2.
    QTest::newRow("negative tie away from zero") << "-2.5" << 0 << dot << "-3";
    QTest::newRow("half to one") << "0.5" << 0 << dot << "1";
    QTest::newRow("small positive to zero") << "0.004" << 2 << dot << "0.00";
    // -0.004 rounds to zero and is written without a minus sign, not as -0.00.
    QTest::newRow("small negative to zero, no sign") << "-0.004" << 2 << dot << "0.00";
    QTest::newRow("whole number padded") << "4" << 2 << dot << "4.00";
    // The text has 14 decimals, so asking for 15 appends one zero and changes no digit.
    QTest::newRow("fifteen decimals padded") << "3.42857142857143" << 15 << dot << "3.428571428571430";
    // 5E-05 is 0.00005, which leaves 0.0000 with a 5 next; that tie rounds up to 0.0001, while
    // 1E-05 below has a 1 next and rounds down.
    QTest::newRow("exponent below one") << "5E-05" << 4 << dot << "0.0001";
    QTest::newRow("exponent below one, down") << "1E-05" << 4 << dot << "0.0000";
    // The exponent shifts the digits five places to 0.0000123456789..., which is cut after seven
    // decimals with a 4 next.
    QTest::newRow("exponent with fraction") << "1.23456789012345E-05" << 7 << dot << "0.0000123";
    // A positive exponent moves the point past every written digit, and zeros fill the rest.
    QTest::newRow("large exponent") << "1.5E+16" << 0 << dot << "15000000000000000";
    QTest::newRow("comma separator") << "3,475" << 2 << QChar(',') << "3,48";
    // With zero decimals there is no separator in the result, and the first dropped digit, 4,
    // keeps the 3.
    QTest::newRow("zero decimals, no separator") << "3.42857142857143" << 0 << dot << "3";
    QTest::newRow("exact text kept") << "3.234" << 3 << dot << "3.234";
}

void tst_DecimalText::roundsOnTheDigits()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(QChar, separator);
    QFETCH(QString, rounded);
    QCOMPARE(roundDecimalText(text, decimals, separator), std::optional<QString>(rounded));
}

void tst_DecimalText::refusesOtherForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("empty") << "" << QChar('.');
    QTest::newRow("word") << "abc" << QChar('.');
    QTest::newRow("two separators") << "3.4.5" << QChar('.');
    // Only the separator passed in counts as a point, so a comma makes this text unreadable.
    QTest::newRow("other separator") << "3,5" << QChar('.');
    QTest::newRow("exponent without digits") << "1E" << QChar('.');
    QTest::newRow("trailing letters") << "3.5x" << QChar('.');
    QTest::newRow("sign alone") << "-" << QChar('.');
}

void tst_DecimalText::refusesOtherForms()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QCOMPARE(roundDecimalText(text, 2, separator), std::nullopt);
}

void tst_DecimalText::showsControlsAndCutsLongTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "3.5" << 40 << "3.5";
    // Tab and line feed show as the symbols U+2409 and U+240A, so the shown text stays on one
    // line.
    QTest::newRow("tab and line feed") << "a\tb\nc" << 40 << QString::fromUtf8("a\u2409b\u240Ac");
    // A leading byte order mark shows as the replacement character U+FFFD.
    QTest::newRow("byte order mark") << QChar(0xFEFF) + QStringLiteral("x") << 40 << QString::fromUtf8("\uFFFDx");
    QTest::newRow("cut") << "abcdef" << 3 << QString::fromUtf8("abc\u2026");
    // The emoji takes two UTF-16 units, the 3rd and 4th; a limit of 3 would split it, so only "ab"
    // is kept before the ellipsis.
    QTest::newRow("cut before half a pair") << QString::fromUtf8("ab\U0001F600") << 3
                                            << QString::fromUtf8("ab\u2026");
    // A limit of 4 holds all four units, so nothing is cut and no ellipsis is added.
    QTest::newRow("pair kept whole") << QString::fromUtf8("ab\U0001F600") << 4
                                     << QString::fromUtf8("ab\U0001F600");
}

void tst_DecimalText::showsControlsAndCutsLongTexts()
{
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QFETCH(QString, shown);
    QCOMPARE(visibleText(text, maxChars), shown);
}

QTEST_APPLESS_MAIN(tst_DecimalText)
#include "tst_decimaltext.moc"
