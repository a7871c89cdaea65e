// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calcroles.h"

#include <QtTest>

using namespace velmora;

// Registers CalcFailure as a Qt metatype, so it can be a QTest data column and be read with QFETCH
// in failureMessage.
Q_DECLARE_METATYPE(velmora::CalcFailure)

namespace {

// Builds a NotANumber failure at row `index` of `kind`, carrying the refused text that the
// expected message quotes.
CalcFailure notANumber(RoleKind kind, int index, const QString &text)
{
    return {{kind, index}, text, CalcFailure::Reason::NotANumber};
}

// Result roles use index 0. The kept text "12" appears in none of the expected OutOfRange
// messages, so the wording must come from the role alone.
CalcFailure outOfRange(RoleKind kind)
{
    return {{kind, 0}, QStringLiteral("12"), CalcFailure::Reason::OutOfRange};
}

// The NoRatio failure works the same way: "3.5" is not quoted, and the expected message names the
// role and the hours that were 0.
CalcFailure noRatio(RoleKind kind)
{
    return {{kind, 0}, QStringLiteral("3.5"), CalcFailure::Reason::NoRatio};
}

// This is the second line of every ordinary NotANumber message. Both the sample number and the
// named separator follow the separator passed in.
const QString typePoint = QStringLiteral("Type a number such as 3.67 (use “.” as the decimal separator).");
const QString typeComma = QStringLiteral("Type a number such as 3,67 (use “,” as the decimal separator).");

} // namespace

class tst_CalcRoles : public QObject
{
    Q_OBJECT

private slots:
    void failureMessage_data();
    void failureMessage();
    void messageShowsNoRawControlCharacter_data();
    void messageShowsNoRawControlCharacter();
    void title();
};

// Each row pairs a failure and a separator with the exact expected text. NotANumber and OutOfRange
// messages have two sentences joined by one '\n', while NoRatio messages are a single line.
void tst_CalcRoles::failureMessage_data()
{
    QTest::addColumn<CalcFailure>("failure");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("message");

    const QChar point = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');

    QTest::newRow("grade of class 3, comma")
        << notANumber(RoleKind::ClassGrade, 3, "abc") << comma
        << "The grade of class 3 is not a number: “abc”.\n" + typeComma;
    QTest::newRow("hours of class 2")
        << notANumber(RoleKind::ClassHours, 2, "x") << point
        << "The hours of class 2 are not a number: “x”.\n" + typePoint;
    QTest::newRow("points of term 4 on the main screen")
        << notANumber(RoleKind::TermPoints, 4, "abc") << point
        << "The points of term 4 are not a number: “abc”.\n" + typePoint;
    QTest::newRow("hours of term 10 on the main screen")
        << notANumber(RoleKind::TermHours, 10, "1..5") << point
        << "The hours of term 10 are not a number: “1..5”.\n" + typePoint;
    QTest::newRow("a point under the comma separator")
        << notANumber(RoleKind::ClassGrade, 1, "3.5") << comma
        << "The grade of class 1 is not a number: “3.5”.\n" + typeComma;
    // This is still a NotANumber failure, but the text is a number beyond the single range. The
    // expected wording says "too large", and the second line cites the largest figure instead of
    // the typing hint.
    QTest::newRow("a number past the single range")
        << notANumber(RoleKind::ClassGrade, 1, "1E39") << point
        << "The grade of class 1 is too large: “1E39”.\nVelmora works with figures up to 3.402823E+38.";
    // A negative text past the range also reads "too large". The cited limit is written with the
    // comma separator.
    QTest::newRow("a number past the double range, comma")
        << notANumber(RoleKind::TermHours, 2, "-2,5e400") << comma
        << "The hours of term 2 are too large: “-2,5e400”.\nVelmora works with figures up to 3,402823E+38.";
    // A text made only of blanks is described, not quoted. Row 217 shows that a tab counts as a
    // blank.
    QTest::newRow("one blank")
        << notANumber(RoleKind::ClassHours, 1, " ") << point
        << "The hours of class 1 are not a number: it holds only blanks.\n" + typePoint;
    QTest::newRow("blanks and a tab")
        << notANumber(RoleKind::TermPoints, 1, "  \t ") << point
        << "The points of term 1 are not a number: it holds only blanks.\n" + typePoint;
    // Forty characters is the longest text quoted whole. The next row checks what happens past it.
    QTest::newRow("exactly forty characters are shown whole")
        << notANumber(RoleKind::ClassGrade, 6, QString(40, QLatin1Char('x'))) << point
        << "The grade of class 6 is not a number: “" + QString(40, QLatin1Char('x')) + "”.\n"
            + typePoint;
    // The input is 39 'x', then "yz", then 5000 'w'. The quote keeps 40 characters (39 x and the
    // y) and adds "…", so the message stays short however long the text is.
    QTest::newRow("a long text is shortened to forty characters")
        << notANumber(RoleKind::ClassGrade, 6, QString(39, QLatin1Char('x')) + "yz" + QString(5000, QLatin1Char('w')))
        << point
        << "The grade of class 6 is not a number: “" + QString(39, QLatin1Char('x')) + "y…”.\n"
            + typePoint;
    // The emoji takes the 40th and 41st UTF-16 units. Keeping the 40th would leave half a pair, so
    // the expected quote ends after the 39 'x' before the ellipsis.
    QTest::newRow("a surrogate pair at the cut is not split")
        << notANumber(RoleKind::ClassGrade, 1,
                      QString(39, QLatin1Char('x')) + QStringLiteral("\U0001F600") + "tail")
        << point
        << "The grade of class 1 is not a number: “" + QString(39, QLatin1Char('x')) + "…”.\n"
            + typePoint;
    // Tab, line feed, carriage return, escape and delete are expected as the matching Control
    // Pictures symbols, so the quote cannot break or alter the message's lines.
    QTest::newRow("control characters shown as symbols")
        << notANumber(RoleKind::ClassGrade, 2, QStringLiteral("1\t2\n3\r\x1b\x7f"))
        << point
        << QStringLiteral("The grade of class 2 is not a number: “1␉2␊3␍␛␡”.\n") + typePoint;
    // The right-to-left override and the line separator are expected as U+FFFD, not as symbols.
    QTest::newRow("direction override and line separator replaced")
        << notANumber(RoleKind::ClassGrade, 2, QStringLiteral("4\u202E5\u20286"))
        << point
        << QStringLiteral("The grade of class 2 is not a number: “4\uFFFD5\uFFFD6”.\n")
            + typePoint;

    // Each OutOfRange message names the result and points to the inputs that feed it. Term points
    // come from class grades and hours, term hours from class hours alone, and the totals from the
    // term figures.
    QTest::newRow("term points too large")
        << outOfRange(RoleKind::TermPoints) << point
        << "The term points are too large to work out.\n"
           "Check the grades and hours of the classes for a figure that is far too large.";
    QTest::newRow("term hours too large")
        << outOfRange(RoleKind::TermHours) << point
        << "The term hours are too large to work out.\n"
           "Check the hours of the classes for a figure that is far too large.";
    QTest::newRow("total points too large")
        << outOfRange(RoleKind::TotalPoints) << point
        << "The total points are too large to work out.\n"
           "Check the points of the terms for a figure that is far too large.";
    QTest::newRow("total hours too large")
        << outOfRange(RoleKind::TotalHours) << point
        << "The total hours are too large to work out.\n"
           "Check the hours of the terms for a figure that is far too large.";

    // With the comma separator (row 265) the NoRatio wording is unchanged, since it quotes no
    // number.
    QTest::newRow("no term GPA")
        << noRatio(RoleKind::TermGpa) << point
        << "The term G.P.A cannot be worked out because the term hours are 0.";
    QTest::newRow("no cumulative GPA")
        << noRatio(RoleKind::CumulativeGpa) << comma
        << "The cumulative G.P.A cannot be worked out because the total hours are 0.";
}

// The whole string is compared, so any change in wording, punctuation or separator fails the row.
void tst_CalcRoles::failureMessage()
{
    QFETCH(CalcFailure, failure);
    QFETCH(QChar, separator);
    QFETCH(QString, message);
    QCOMPARE(velmora::failureMessage(failure, separator), message);
}

// Whatever the refused text holds, the message has exactly one line break
// (between the two sentences) and no control or format character.
void tst_CalcRoles::messageShowsNoRawControlCharacter_data()
{
    QTest::addColumn<QString>("text");

    // Builds U+0000 through U+001F into one text, so NUL, tab, line feed and every other C0
    // control are quoted together.
    QString allControls;
    for (char16_t c = 0; c < 0x20; ++c)
        allControls.append(QChar(c));
    QTest::newRow("every C0 control") << allControls;
    QTest::newRow("C1 controls") << QStringLiteral("\u0085\u0090\u009B");
    QTest::newRow("format characters") << QStringLiteral("\u200B\u200E\u202E\u2066\uFEFF");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b");
    // A low surrogate before a high one, and a high one followed by 'a', leaves both halves
    // unpaired.
    QTest::newRow("lone surrogates") << QString(QChar(0xDC00)) + QChar(0xD800) + QLatin1Char('a');
}

void tst_CalcRoles::messageShowsNoRawControlCharacter()
{
    QFETCH(QString, text);
    const QString message = velmora::failureMessage(notANumber(RoleKind::ClassGrade, 1, text),
                                                    QLatin1Char('.'));
    // The only line feed allowed is the one between the two sentences; a quoted control that
    // slipped through would add another.
    QCOMPARE(message.count(QLatin1Char('\n')), 1);
    for (qsizetype i = 0; i < message.size(); ++i) {
        const QChar c = message.at(i);
        if (c == QLatin1Char('\n'))
            continue;
        // Every other character is checked by Unicode category, covering C0 and C1 controls,
        // format characters such as U+200B and U+FEFF, both separators, and every surrogate unit.
        // The failure text gives the code unit in hex and its position.
        QVERIFY2(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format
                     && c.category() != QChar::Separator_Line
                     && c.category() != QChar::Separator_Paragraph && !c.isSurrogate(),
                 qPrintable(QStringLiteral("U+%1 at %2").arg(c.unicode(), 4, 16).arg(i)));
    }
}

void tst_CalcRoles::title()
{
    // The dialog title is expected to be the program name alone.
    QCOMPARE(velmora::failureTitle(), QStringLiteral("Velmora"));
}

QTEST_GUILESS_MAIN(tst_CalcRoles)
#include "tst_calcroles.moc"
