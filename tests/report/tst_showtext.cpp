// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal table of the figures, as a whole text.

#include "figuresfixtures.h"
#include "report/figuresreport.h"
#include "report/showtext.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

// Registers GradeFigures with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(velmora::GradeFigures)

class tst_ShowText : public QObject
{
    Q_OBJECT

private slots:
    void wholeText_data();
    void wholeText();
    void marksWhatIsLeftOut();
    void namesLabelWhatIsShown();
};

void tst_ShowText::wholeText_data()
{
    // Each row gives the figures, the decimal separator, the number of decimals for G.P.A values,
    // and the whole expected text.
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");

    // Term 1: 4 × 3 + 3 × 4 = 24 over 7 = 3.428…, shown 3.43; term 2: 3.67 × 3 + 3.33 × 4 + 2.67 ×
    // 3 = 32.34 over 10; the totals 66.84 over 20 give 3.342…, shown 3.34. Points and hours print
    // without padding, while G.P.A values take the fixed decimals, as 3.50 shows.
    QTest::newRow("three terms, two decimals") << threeTerms() << QChar('.') << 2 << QStringLiteral(
        "First Term\n"
        "  class  grade  hours\n"
        "      1  4      3\n"
        "      2  3      4\n"
        "  from its classes: term points 24, term hours 7, term G.P.A 3.43\n"
        "  cumulative G.P.A after term 1, from the stored term figures: 3.43\n"
        "\n"
        "Second Term\n"
        "  class  grade  hours\n"
        "      1  3.67   3\n"
        "      2  3.33   4\n"
        "      3  2.67   3\n"
        "  from its classes: term points 32.34, term hours 10, term G.P.A 3.23\n"
        "  cumulative G.P.A after term 2, from the stored term figures: 3.31\n"
        "\n"
        "Third Term\n"
        "  class  grade  hours\n"
        "      1  3.5    3\n"
        "  from its classes: term points 10.5, term hours 3, term G.P.A 3.50\n"
        "  cumulative G.P.A after term 3, from the stored term figures: 3.34\n"
        "\n"
        "From the stored term figures: total points 66.84, total hours 20, cumulative G.P.A 3.34 (terms 1 to 3 counted)\n");

    // 3.5 x 4 = 14 over 4, G.P.A 3.5; the G.P.A to 15 decimals.
    GradeFigures comma;
    // Term points, term hours, then the class rows as grade and hours texts.
    setTerm(comma, 1, "14", "4", {{"3,5", "4"}});
    setTotals(comma, "14", "4");
    // The separator appears in the grade as typed and in every G.P.A written; with 15 decimals 3.5
    // is padded with zeros.
    QTest::newRow("comma, fifteen decimals") << comma << QChar(',') << 15 << QStringLiteral(
        "First Term\n"
        "  class  grade  hours\n"
        "      1  3,5    4\n"
        "  from its classes: term points 14, term hours 4, term G.P.A 3,500000000000000\n"
        "  cumulative G.P.A after term 1, from the stored term figures: 3,500000000000000\n"
        "\n"
        "From the stored term figures: total points 14, total hours 4, cumulative G.P.A 3,500000000000000 (term 1 counted)\n");

    // Typed on the main screen only: no classes; 45 / 15 = 3.
    GradeFigures mainOnly;
    // Term figures with no class rows and no totals set.
    setTerm(mainOnly, 1, "45", "15");
    // With no classes the term line says "as stored", and the empty stored totals draw a note
    // naming the counted 45 and 15; zero decimals print the G.P.A 3 bare.
    QTest::newRow("main screen figures, no decimals") << mainOnly << QChar('.') << 0 << QStringLiteral(
        "First Term\n"
        "  no classes\n"
        "  as stored: term points 45, term hours 15\n"
        "  cumulative G.P.A after term 1, from the stored term figures: 3\n"
        "\n"
        "From the stored term figures: total points 45, total hours 15, cumulative G.P.A 3 (term 1 counted)\n"
        "\n"
        "Notes:\n"
        "  * Totals as stored: points (empty), hours (empty); the counted terms give points 45, hours 15. "
        "Press Update Cumulative G.P.A on the main screen.\n");

    // A record with nothing in it gives a single line and no term, totals or notes.
    QTest::newRow("empty record") << GradeFigures() << QChar('.') << 2
                                  << QStringLiteral("No figures have been entered.\n");
}

void tst_ShowText::wholeText()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(int, decimals);
    // QTEST compares the result with the row's text column.
    QTEST(showText(FiguresReport::build(figures, separator), decimals), "text");
}

void tst_ShowText::marksWhatIsLeftOut()
{
    GradeFigures figures = everyNote();
    // A class text with a line feed and one far too long for a cell.
    setTerm(figures, 8, "", "", {{"3\n5", "3"}, {"", QByteArray(100, '9').constData()}});
    const FiguresReport report = FiguresReport::build(figures, QChar('.'));
    const QStringList lines = showText(report).split(QLatin1Char('\n'));

    QVERIFY(lines.contains(QStringLiteral("      2  3      (empty)  (not counted)")));
    QVERIFY(lines.contains(QStringLiteral("      3  2      3  (not counted)")));
    QVERIFY(lines.contains(QStringLiteral("  from its classes: term points 0, term hours 0, term G.P.A none")));
    QVERIFY(lines.contains(QStringLiteral("From the stored term figures: total points 22, total hours 7, cumulative G.P.A 3.14 (terms 1 and 2 counted)")));
    // The line feed is shown as the symbol U+240A, so the row stays on one line.
    QVERIFY(lines.contains(QString::fromUtf8("      1  3\u240A5      3")));
    // The hours are cut to 24 nines followed by an ellipsis.
    QVERIFY(lines.contains(QString::fromUtf8("      2  (empty)  ") + QString(24, QLatin1Char('9'))
                           + QString::fromUtf8("\u2026  (not counted)")));
    QCOMPARE(lines.count(QStringLiteral("  not counted in the cumulative G.P.A")), 6);
    // Every note, once, after the heading.
    const qsizetype heading = lines.indexOf(QStringLiteral("Notes:"));
    // The heading must exist and must not be the first line.
    QVERIFY(heading > 0);
    for (const ReportNote &note : report.notes())
        QCOMPARE(lines.count(QStringLiteral("  * ") + note.text), 1);
    // split leaves an empty last entry after the final line feed: with the heading at index h and
    // n notes, size is h + n + 2, so nothing else follows the notes.
    QCOMPARE(lines.size() - heading - 2, report.notes().size());   // the notes and the final ""
}

// The student's lines first; a term's name after its caption; a column of
// class names only in a term where a shown class has one; names of what is
// not shown (an empty term, a class without figures) nowhere.
void tst_ShowText::namesLabelWhatIsShown()
{
    // Names are given to terms and classes both with and without figures.
    GradeNames names;
    names.setStudent(QStringLiteral("Ada Lovelace"));
    names.setStudentId(QStringLiteral("0042"));
    names.setTermName(1, QStringLiteral("Fall 2026"));
    names.setClassName(1, 2, QStringLiteral("Calculus I"));
    // Term 1 has only two classes, so this name must not appear.
    names.setClassName(1, 5, QStringLiteral("Never taken"));
    // The line feed is shown as U+240A and %1 stays literal, not substituted.
    names.setTermName(3, QStringLiteral("Spring\n%1 2027"));
    // Thirty letters show as 24 and an ellipsis, and the name column widens to fit them.
    names.setClassName(3, 1, QString(30, QLatin1Char('x')));
    // Term 9 has no figures, so its name is not shown; the letter scale set next does not appear
    // in this text either.
    names.setTermName(9, QStringLiteral("Not there"));
    names.setLetterScale(QStringLiteral("A=4.00"));
    // The name column appears only in terms 1 and 3, where a shown class has a name; term 2 keeps
    // the plain header.
    QCOMPARE(showText(FiguresReport::build(threeTerms(), QChar('.')), 2, names), QString::fromUtf8(
        "Student: Ada Lovelace\n"
        "Student ID: 0042\n"
        "\n"
        "First Term: Fall 2026\n"
        "  class  name        grade  hours\n"
        "      1              4      3\n"
        "      2  Calculus I  3      4\n"
        "  from its classes: term points 24, term hours 7, term G.P.A 3.43\n"
        "  cumulative G.P.A after term 1, from the stored term figures: 3.43\n"
        "\n"
        "Second Term\n"
        "  class  grade  hours\n"
        "      1  3.67   3\n"
        "      2  3.33   4\n"
        "      3  2.67   3\n"
        "  from its classes: term points 32.34, term hours 10, term G.P.A 3.23\n"
        "  cumulative G.P.A after term 2, from the stored term figures: 3.31\n"
        "\n"
        "Third Term: Spring\u240A%1 2027\n"
        "  class  name                       grade  hours\n"
        "      1  xxxxxxxxxxxxxxxxxxxxxxxx\u2026  3.5    3\n"
        "  from its classes: term points 10.5, term hours 3, term G.P.A 3.50\n"
        "  cumulative G.P.A after term 3, from the stored term figures: 3.34\n"
        "\n"
        "From the stored term figures: total points 66.84, total hours 20, cumulative G.P.A 3.34 (terms 1 to 3 counted)\n"));

    // Names alone, without a figure.
    GradeNames school;
    school.setSchool(QStringLiteral("Elm College"));
    // Names alone still print: the school line, a blank line, then the empty-record line.
    QCOMPARE(showText(FiguresReport::build(GradeFigures(), QChar('.')), 2, school),
             QStringLiteral("School: Elm College\n\nNo figures have been entered.\n"));
}

QTEST_APPLESS_MAIN(tst_ShowText)
#include "tst_showtext.moc"
