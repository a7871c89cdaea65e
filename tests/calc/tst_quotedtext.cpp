// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/quotedtext.h"

#include <QTest>

using namespace velmora;

class tst_QuotedText : public QObject
{
    Q_OBJECT
private slots:
    void quotesTextSafely_data();
    void quotesTextSafely();
};

void tst_QuotedText::quotesTextSafely_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");

    // Thirty-nine letters put the rows right at a forty-character limit: x39 plus "y" is 40
    // characters and is kept whole, while x39 plus "yz" is 41 and ends after the fortieth with an
    // ellipsis inside the quotes.
    const QString x39(39, QLatin1Char('x'));
    QTest::newRow("plain") << QStringLiteral("3.5") << QStringLiteral("\u201C3.5\u201D");
    QTest::newRow("empty") << QString() << QStringLiteral("\u201C\u201D");
    QTest::newRow("forty characters kept whole")
        << x39 + QLatin1Char('y') << QStringLiteral("\u201C") + x39 + QStringLiteral("y\u201D");
    QTest::newRow("past forty cut")
        << x39 + QStringLiteral("yz") << QStringLiteral("\u201C") + x39 + QStringLiteral("y\u2026\u201D");
    // The emoji takes UTF-16 units 40 and 41, so a cut after 40 would split the pair; the expected
    // text drops the whole pair and ends after the 39 letters.
    QTest::newRow("a pair at the cut stays whole")
        << x39 + QStringLiteral("\U0001F600tail") << QStringLiteral("\u201C") + x39 + QStringLiteral("\u2026\u201D");
    // Tab, line feed, carriage return, escape, delete and NUL each turn into their Control
    // Pictures symbol, one character for one.
    QTest::newRow("controls as pictures")
        << QStringLiteral("1\t2\n3\r\x1b\x7f") + QChar(0) << QStringLiteral("\u201C1\u24092\u240A3\u240D\u241B\u2421\u2400\u201D");
    // Right-to-left override, line and paragraph separators, zero-width space and a lone high
    // surrogate each become one U+FFFD, while the digits between them stay.
    QTest::newRow("direction, separators, format and lone surrogates")
        << QStringLiteral("4\u202E5\u20286\u2029\u200B") + QChar(0xD800) + QStringLiteral("7")
        << QStringLiteral("\u201C4\uFFFD5\uFFFD6\uFFFD\uFFFD\uFFFD7\u201D");
    QTest::newRow("beyond Latin kept") << QStringLiteral("Grüße ✓ 😀 ٣٫٥") << QStringLiteral("\u201CGrüße ✓ 😀 ٣٫٥\u201D");
}

void tst_QuotedText::quotesTextSafely()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(quotedText(text), quoted);
}

QTEST_APPLESS_MAIN(tst_QuotedText)
#include "tst_quotedtext.moc"
