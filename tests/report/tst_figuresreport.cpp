// SPDX-License-Identifier: GPL-3.0-or-later
// The figures by term and in total, against figures worked out by hand from
// the term and cumulative rules, and every note in its words.

#include "figuresfixtures.h"
#include "report/figuresreport.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(velmora::GradeFigures)

namespace {

using Kind = ReportNote::Kind;

QString kindName(Kind kind)
{
    static const char *const names[] = {"ClassNotCounted", "TermNotCounted", "TermDiffers",
                                        "TotalsDiffer",    "NotANumber",     "TooLarge",
                                        "NoResult"};
    return QLatin1String(names[int(kind)]);
}

// A note as one line: "Kind term/class: text".
QString noteLine(const ReportNote &note)
{
    return QStringLiteral("%1 %2/%3: %4").arg(kindName(note.kind)).arg(note.term).arg(note.classRow).arg(note.text);
}

QStringList noteLines(const FiguresReport &report)
{
    QStringList lines;
    for (const ReportNote &note : report.notes())
        lines.append(noteLine(note));
    return lines;
}

} // namespace

class tst_FiguresReport : public QObject
{
    Q_OBJECT

private slots:
    void termFiguresByTheRules_data();
    void termFiguresByTheRules();
    void totalsByTheRules_data();
    void totalsByTheRules();
    void notesInPlainWords_data();
    void notesInPlainWords();
    void countsClassesAndTerms();
    void roundsTheGpaTextAsADecimal_data();
    void roundsTheGpaTextAsADecimal();
};

// Per term: points, hours and G.P.A as Update on its screen writes them, and
// the cumulative G.P.A once it is counted.
void tst_FiguresReport::termFiguresByTheRules_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("term");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("gpa");
    QTest::addColumn<QString>("cumulativeGpa");

    const GradeFigures three = threeTerms();
    QTest::newRow("three terms, term 1") << three << QChar('.') << 1 << "24" << "7" << "3.42857142857143" << "3.42857142857143";
    QTest::newRow("three terms, term 2") << three << QChar('.') << 2 << "32.34" << "10" << "3.234" << "3.31411764705882";
    QTest::newRow("three terms, term 3") << three << QChar('.') << 3 << "10.5" << "3" << "3.5" << "3.342";
    QTest::newRow("three terms, term 4 empty") << three << QChar('.') << 4 << "" << "" << "" << "";

    const GradeFigures notes = everyNote();
    QTest::newRow("class after a gap left out") << notes << QChar('.') << 1 << "12" << "3" << "4" << "4";
    // The cumulative reads the stored 10, not the 12 the classes give:
    // (12 + 10) / (3 + 4) = 3.14285714285714.
    QTest::newRow("stale term counts as stored") << notes << QChar('.') << 2 << "12" << "4" << "3" << "3.14285714285714";
    QTest::newRow("not counted term") << notes << QChar('.') << 4 << "" << "" << "" << "";
    QTest::newRow("no number") << notes << QChar('.') << 5 << "" << "" << "" << "";
    QTest::newRow("hours of zero: totals, no G.P.A") << notes << QChar('.') << 6 << "0" << "0" << "" << "";

    GradeFigures comma;
    setTerm(comma, 1, "14", "4", {{"3,5", "4"}});
    setTerm(comma, 2, "9,9", "3", {{"3,3", "3"}});
    // 3.3 x 3 = 9.9 over 3: 9.9 / 3 = 3.3; (14 + 9.9) / 7 = 23.9 / 7 = 3.41428571428571
    QTest::newRow("comma separator, term 1") << comma << QChar(',') << 1 << "14" << "4" << "3,5" << "3,5";
    QTest::newRow("comma separator, term 2") << comma << QChar(',') << 2 << "9,9" << "3" << "3,3" << "3,41428571428571";
}

void tst_FiguresReport::termFiguresByTheRules()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(int, term);
    const FiguresReport report = FiguresReport::build(figures, separator);
    const ReportTerm &t = report.terms()[term - 1];
    QCOMPARE(t.number, term);
    QTEST(t.points, "points");
    QTEST(t.hours, "hours");
    QTEST(t.gpa, "gpa");
    QTEST(t.cumulativeGpa, "cumulativeGpa");
}

void tst_FiguresReport::totalsByTheRules_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("counted");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("gpa");

    QTest::newRow("empty record") << GradeFigures() << QChar('.') << 0 << "" << "" << "";
    QTest::newRow("three terms") << threeTerms() << QChar('.') << 3 << "66.84" << "20" << "3.342";
    QTest::newRow("every note") << everyNote() << QChar('.') << 2 << "22" << "7" << "3.14285714285714";

    // 33.3 + 41.7 + 12.35 lies just below 87.35 as a single; the G.P.A
    // divides the text 87.35: 87.35 / 26 = 3.35961538461538.
    GradeFigures shown;
    setTerm(shown, 1, "33.3", "10");
    setTerm(shown, 2, "41.7", "12");
    setTerm(shown, 3, "12.35", "4");
    QTest::newRow("ratio of the shown totals") << shown << QChar('.') << 3 << "87.35" << "26" << "3.35961538461538";

    GradeFigures comma;
    setTerm(comma, 1, "14", "4");
    setTerm(comma, 2, "9,9", "3");
    QTest::newRow("comma separator") << comma << QChar(',') << 2 << "23,9" << "7" << "3,41428571428571";
    QTest::newRow("comma text under a dot") << comma << QChar('.') << 2 << "" << "" << "";
}

void tst_FiguresReport::totalsByTheRules()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    const FiguresReport report = FiguresReport::build(figures, separator);
    QTEST(report.countedTerms(), "counted");
    QTEST(report.totalPoints(), "points");
    QTEST(report.totalHours(), "hours");
    QTEST(report.cumulativeGpa(), "gpa");
}

void tst_FiguresReport::notesInPlainWords_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("none for updated figures") << threeTerms() << QChar('.') << QStringList();
    QTest::newRow("none for an empty record") << GradeFigures() << QChar('.') << QStringList();

    QTest::newRow("every kind") << everyNote() << QChar('.') << QStringList{
        "ClassNotCounted 1/2: Class 2 of term 1 is not counted: it has a grade but no hours.",
        "ClassNotCounted 1/3: Class 3 of term 1 is not counted: it comes after class 2, the first class without both a grade and hours.",
        "TermDiffers 2/0: Term 2 as stored: points 10, hours 4; its classes give points 12, hours 4. Press Update on the Second Term screen.",
        "TermNotCounted 3/0: Term 3 is not counted in the cumulative G.P.A: its hours on the main screen are empty.",
        "TermNotCounted 4/0: Term 4 is not counted in the cumulative G.P.A: it comes after term 3, the first term without both points and hours.",
        QString::fromUtf8("NotANumber 0/0: \u201CA-\u201D in the grade of class 1 of term 5 is not a number. Update on the Fifth Term screen stops at it."),
        "TermNotCounted 5/0: Term 5 is not counted in the cumulative G.P.A: it comes after term 3, the first term without both points and hours.",
        "NoResult 6/0: Term 6 has no G.P.A: the hours of its counted classes add up to 0.",
        "TermDiffers 6/0: Term 6 as stored: points (empty), hours (empty); its classes give points 0, hours 0. Press Update on the Sixth Term screen.",
        "TermNotCounted 6/0: Term 6 is not counted in the cumulative G.P.A: it comes after term 3, the first term without both points and hours.",
        QString::fromUtf8("TooLarge 0/0: \u201C1E39\u201D in the grade of class 1 of term 7 is too large a number: Velmora works with figures up to 3.402823E+38. Update on the Seventh Term screen stops at it."),
        "TermNotCounted 7/0: Term 7 is not counted in the cumulative G.P.A: it comes after term 3, the first term without both points and hours.",
        "TotalsDiffer 0/0: Totals as stored: points 80, hours 20; the counted terms give points 22, hours 7. Press Update Cumulative G.P.A on the main screen.",
    };

    GradeFigures stored;
    setTerm(stored, 1, "x y", "3");
    setTerm(stored, 2, "", "4");
    QTest::newRow("stored term no number") << stored << QChar('.') << QStringList{
        QString::fromUtf8("NotANumber 0/0: \u201Cx y\u201D in the points of term 1 is not a number. Update Cumulative G.P.A on the main screen stops at it."),
        "TermNotCounted 2/0: Term 2 is not counted in the cumulative G.P.A: its points on the main screen are empty.",
    };

    GradeFigures zero;
    setTerm(zero, 1, "0", "0");
    setTotals(zero, "0", "0");
    QTest::newRow("no cumulative for hours of zero") << zero << QChar('.') << QStringList{
        "NoResult 0/0: There is no cumulative G.P.A: the hours of the counted terms add up to 0.",
    };

    // "3.50" and the "3.5" Update writes are the same figure.
    GradeFigures alike;
    setTerm(alike, 1, "3.50", "1", {{"3.5", "1"}});
    setTotals(alike, "3.5", "1.0");
    QTest::newRow("same figure in another text") << alike << QChar('.') << QStringList();

    GradeFigures awkward;
    setTerm(awkward, 1, "", "", {{"", "3"}, {"4", "3"}});
    setTotals(awkward, "a\tb", "");
    QTest::newRow("hours without grade, tab shown") << awkward << QChar('.') << QStringList{
        "ClassNotCounted 1/1: Class 1 of term 1 is not counted: it has hours but no grade.",
        "ClassNotCounted 1/2: Class 2 of term 1 is not counted: it comes after class 1, the first class without both a grade and hours.",
        "TermNotCounted 1/0: Term 1 is not counted in the cumulative G.P.A: its points and hours on the main screen are empty.",
        QString::fromUtf8("NotANumber 0/0: \u201Ca\u2409b\u201D in the total points is not a number."),
    };

    GradeFigures comma;
    setTerm(comma, 1, "14", "4", {{"3,5", "4"}});
    setTotals(comma, "14", "4");
    QTest::newRow("comma figures under a comma") << comma << QChar(',') << QStringList();
    QTest::newRow("comma figures under a dot") << comma << QChar('.') << QStringList{
        QString::fromUtf8("NotANumber 0/0: \u201C3,5\u201D in the grade of class 1 of term 1 is not a number. Update on the First Term screen stops at it."),
    };
}

void tst_FiguresReport::notesInPlainWords()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(QStringList, notes);
    const FiguresReport report = FiguresReport::build(figures, separator);
    QCOMPARE(noteLines(report), notes);
}

void tst_FiguresReport::countsClassesAndTerms()
{
    const FiguresReport report = FiguresReport::build(everyNote(), QChar('.'));
    const ReportTerm &first = report.terms()[0];
    QCOMPARE(first.countedClasses, 1);
    QVERIFY(first.classes[0].counted);
    QVERIFY(!first.classes[1].counted);
    QVERIFY(!first.classes[2].counted);
    QCOMPARE(first.classes[2].grade, QStringLiteral("2"));
    QCOMPARE(first.caption, QStringLiteral("First Term"));
    QVERIFY(report.terms()[1].counted);
    QVERIFY(!report.terms()[2].counted);
    QCOMPARE(report.terms()[9].caption, QStringLiteral("Tenth Term"));
    QCOMPARE(report.terms()[4].termOutcome, CalcOutcome::Failed);
    QVERIFY(!report.terms()[7].holdsFigures());
    QVERIFY(report.terms()[4].holdsFigures());
}

void tst_FiguresReport::roundsTheGpaTextAsADecimal_data()
{
    QTest::addColumn<QString>("gpa");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    QTest::newRow("default two") << "3.42857142857143" << 2 << "3.43";
    QTest::newRow("tie") << "3.475" << 2 << "3.48";
    QTest::newRow("fifteen") << "3.31411764705882" << 15 << "3.314117647058820";
    QTest::newRow("none") << "3.5" << 0 << "4";
    QTest::newRow("empty stays empty") << "" << 2 << "";
}

void tst_FiguresReport::roundsTheGpaTextAsADecimal()
{
    QFETCH(QString, gpa);
    QFETCH(int, decimals);
    const FiguresReport report = FiguresReport::build(GradeFigures(), QChar('.'));
    QTEST(report.roundedGpa(gpa, decimals), "shown");
}

QTEST_APPLESS_MAIN(tst_FiguresReport)
#include "tst_figuresreport.moc"
