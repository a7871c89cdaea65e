// SPDX-License-Identifier: GPL-3.0-or-later
// The figures by term and in total, against figures worked out by hand from
// the term and cumulative rules, and every note in its words.

#include "figuresfixtures.h"
#include "report/figuresreport.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

// Registers GradeFigures with Qt's meta-type system, which QTest::addColumn<GradeFigures> and
// QFETCH need before a whole record can travel as a data column.
Q_DECLARE_METATYPE(velmora::GradeFigures)

namespace {

using Kind = ReportNote::Kind;

// Indexes the table by the enum's integer value, so the names must stay in the same order as
// Kind's enumerators; the expected note lines below spell each kind with these names.
QString kindName(Kind kind)
{
    static const char *const names[] = {"ClassNotCounted", "TermNotCounted", "TermDiffers",
                                        "TotalsDiffer",    "NotANumber",     "TooLarge",
                                        "NoResult",        "FieldLeftOut"};
    return QLatin1String(names[int(kind)]);
}

// A note as one line: "Kind term/class: text".
QString noteLine(const ReportNote &note)
{
    // Term and class row print as plain numbers, and a note that is about neither shows them as
    // zero, as in "TotalsDiffer 0/0".
    return QStringLiteral("%1 %2/%3: %4").arg(kindName(note.kind)).arg(note.term).arg(note.classRow).arg(note.text);
}

// Keeps the notes in the order the report gives them, and QCOMPARE on a QStringList is
// order-sensitive, so every test that uses this checks note order as well as wording.
QStringList noteLines(const FiguresReport &report)
{
    QStringList lines;
    for (const ReportNote &note : report.notes())
        lines.append(noteLine(note));
    return lines;
}

// Each term that holds figures as one line, then the totals:
// "1: 24 / 7 = 3.42857142857143, after it 3.42857142857143".
QStringList figureLines(const FiguresReport &report)
{
    QStringList lines;
    // Terms that hold no figures are skipped, so the lines name only the terms the report has
    // something for, while the totals line is still added.
    for (const ReportTerm &term : report.terms()) {
        if (!term.holdsFigures())
            continue;
        // Falls back to the stored text when no points were worked out, so a term whose classes
        // were not used still shows what was entered, e.g. "2: 6 / 3 = , after it 3".
        const QString points = term.points.isEmpty() ? term.storedPoints : term.points;
        const QString hours = term.hours.isEmpty() ? term.storedHours : term.hours;
        // An empty G.P.A leaves nothing after "=", and a term outside the cumulative run shows "-"
        // in place of a cumulative G.P.A.
        lines.append(QStringLiteral("%1: %2 / %3 = %4, after it %5")
                         .arg(term.number)
                         .arg(points, hours, term.gpa, term.counted ? term.cumulativeGpa : QStringLiteral("-")));
    }
    // The totals line is always appended, even when the totals are empty, which gives "total:  /
    // = ".
    lines.append(QStringLiteral("total: %1 / %2 = %3").arg(report.totalPoints(), report.totalHours(), report.cumulativeGpa()));
    return lines;
}

} // namespace

// Each data-driven pair works the same way: the _data slot declares columns and adds rows, then
// QtTest runs the plain slot once per row with QFETCH and QTEST reading those columns by name.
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
    void transcriptFiguresFromTheClasses_data();
    void transcriptFiguresFromTheClasses();
    void updatedAsTheScreensWouldStore();
    void fieldPastTheBoxBoundCountsAsEmpty_data();
    void fieldPastTheBoxBoundCountsAsEmpty();
    void roundsTheGpaTextAsADecimal_data();
    void roundsTheGpaTextAsADecimal();
};

// Per term: points, hours and G.P.A as Update on its screen writes them, and
// the cumulative G.P.A once it is counted.
void tst_FiguresReport::termFiguresByTheRules_data()
{
    // The figures and separator are inputs; the other columns are the texts the report must
    // produce, read by QTEST under these names.
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("term");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("gpa");
    QTest::addColumn<QString>("cumulativeGpa");

    // Worked by hand: term 2 gives (24 + 32.34) / (7 + 10) = 56.34 / 17 = 3.31411764705882, and
    // term 3 gives (56.34 + 10.5) / 20 = 66.84 / 20 = 3.342.
    const GradeFigures three = threeTerms();
    QTest::newRow("three terms, term 1") << three << QChar('.') << 1 << "24" << "7" << "3.42857142857143" << "3.42857142857143";
    QTest::newRow("three terms, term 2") << three << QChar('.') << 2 << "32.34" << "10" << "3.234" << "3.31411764705882";
    QTest::newRow("three terms, term 3") << three << QChar('.') << 3 << "10.5" << "3" << "3.5" << "3.342";
    // A term with no figures at all yields empty texts in all four columns, not zeros.
    QTest::newRow("three terms, term 4 empty") << three << QChar('.') << 4 << "" << "" << "" << "";

    const GradeFigures notes = everyNote();
    QTest::newRow("class after a gap left out") << notes << QChar('.') << 1 << "12" << "3" << "4" << "4";
    // The cumulative reads the stored 10, not the 12 the classes give:
    // (12 + 10) / (3 + 4) = 3.14285714285714.
    QTest::newRow("stale term counts as stored") << notes << QChar('.') << 2 << "12" << "4" << "3" << "3.14285714285714";
    QTest::newRow("not counted term") << notes << QChar('.') << 4 << "" << "" << "" << "";
    QTest::newRow("no number") << notes << QChar('.') << 5 << "" << "" << "" << "";
    // The hours add up to 0, so points and hours read "0", but no division is done, the G.P.A
    // stays empty, and the term gets no cumulative.
    QTest::newRow("hours of zero: totals, no G.P.A") << notes << QChar('.') << 6 << "0" << "0" << "" << "";

    // Classes are given as {grade, hours} pairs and written with a comma; the report must parse
    // them with the separator passed to build and write its results with it too, so 3,5 x 4 = 14
    // over 4 shows as "3,5".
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
    // Term n sits at index n - 1, and the report keeps a slot for terms that hold nothing, so the
    // empty fourth term can still be indexed.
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

    // An empty record counts no terms and yields empty texts, not "0", for all three totals.
    QTest::newRow("empty record") << GradeFigures() << QChar('.') << 0 << "" << "" << "";
    QTest::newRow("three terms") << threeTerms() << QChar('.') << 3 << "66.84" << "20" << "3.342";
    // The stored 10 of term 2 is summed, not the 12 its classes give: (12 + 10) / (3 + 4) = 22 /
    // 7.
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
    // Under a dot "9,9" is no number, so both terms still count but no totals are written.
    QTest::newRow("comma text under a dot") << comma << QChar('.') << 2 << "" << "" << "";
}

// A single build per row; every total is compared as the text the report writes, so formatting and
// separator are checked along with the values.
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

    // Figures already updated by the rules raise no notes, and neither does a record with nothing
    // in it.
    QTest::newRow("none for updated figures") << threeTerms() << QChar('.') << QStringList();
    QTest::newRow("none for an empty record") << GradeFigures() << QChar('.') << QStringList();

    // Notes come in term order with the totals note last; NotANumber and TooLarge carry 0/0 even
    // when they concern a class of a term, so their term and class appear only in the text.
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

    // Stored term points that do not parse stop the cumulative sum at that term, and the next
    // term, with empty points, is noted as not counted.
    GradeFigures stored;
    setTerm(stored, 1, "x y", "3");
    setTerm(stored, 2, "", "4");
    QTest::newRow("stored term no number") << stored << QChar('.') << QStringList{
        QString::fromUtf8("NotANumber 0/0: \u201Cx y\u201D in the points of term 1 is not a number. Update Cumulative G.P.A on the main screen stops at it."),
        "TermNotCounted 2/0: Term 2 is not counted in the cumulative G.P.A: its points on the main screen are empty.",
    };

    // Stored 0 / 0 matches what the term gives, so only the missing cumulative is noted: no
    // TermDiffers and no TotalsDiffer.
    GradeFigures zero;
    setTerm(zero, 1, "0", "0");
    setTotals(zero, "0", "0");
    QTest::newRow("no cumulative for hours of zero") << zero << QChar('.') << QStringList{
        "NoResult 0/0: There is no cumulative G.P.A: the hours of the counted terms add up to 0.",
    };

    // "3.50" and the "3.5" Update writes are the same figure.
    GradeFigures alike;
    setTerm(alike, 1, "3.50", "1", {{"3.5", "1"}});
    // "1.0" against 1 raises no note either: stored and worked figures are compared as numbers,
    // not as texts.
    setTotals(alike, "3.5", "1.0");
    QTest::newRow("same figure in another text") << alike << QChar('.') << QStringList();

    // Class 1 has hours but no grade, which ends the class run for class 2; the tab in the total
    // points appears in the note as a visible symbol rather than a raw tab.
    GradeFigures awkward;
    setTerm(awkward, 1, "", "", {{"", "3"}, {"4", "3"}});
    setTotals(awkward, "a\tb", "");
    QTest::newRow("hours without grade, tab shown") << awkward << QChar('.') << QStringList{
        "ClassNotCounted 1/1: Class 1 of term 1 is not counted: it has hours but no grade.",
        "ClassNotCounted 1/2: Class 2 of term 1 is not counted: it comes after class 1, the first class without both a grade and hours.",
        "TermNotCounted 1/0: Term 1 is not counted in the cumulative G.P.A: its points and hours on the main screen are empty.",
        QString::fromUtf8("NotANumber 0/0: \u201Ca\u2409b\u201D in the total points is not a number."),
    };

    // Under a comma these comma figures match; under a dot only the grade "3,5" is noted, since
    // "14" and "4" read the same under either separator.
    GradeFigures comma;
    setTerm(comma, 1, "14", "4", {{"3,5", "4"}});
    setTotals(comma, "14", "4");
    QTest::newRow("comma figures under a comma") << comma << QChar(',') << QStringList();
    QTest::newRow("comma figures under a dot") << comma << QChar('.') << QStringList{
        QString::fromUtf8("NotANumber 0/0: \u201C3,5\u201D in the grade of class 1 of term 1 is not a number. Update on the First Term screen stops at it."),
    };
}

// The whole note list must match, word for word and in order.
void tst_FiguresReport::notesInPlainWords()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(QStringList, notes);
    const FiguresReport report = FiguresReport::build(figures, separator);
    QCOMPARE(noteLines(report), notes);
}

// Class 3 keeps its grade text "2" even though it is not counted; the term with "A-" has a failed
// outcome yet still holds figures; terms()[9] shows the report keeps ten term slots.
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

// A page for a reader counts the classes: each term's figures are those
// Update on its screen would store, the totals those Update Cumulative
// G.P.A would then store, whatever the file keeps; its only notes are on
// what the rules leave out or what is no number, in a reader's words.
void tst_FiguresReport::transcriptFiguresFromTheClasses_data()
{
    // Only the figures are varied: the run always uses a dot and the fromClasses report.
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("notes");

    // Term 1 stored 20 / 7, its classes give 4 x 3 + 3 x 4 = 24 over 7;
    // term 2 never updated, 3.5 x 3 = 10.5 over 3; totals stale at 1 / 1.
    // 24 + 10.5 = 34.5 over 10: 3.45.
    GradeFigures staleTerms;
    setTerm(staleTerms, 1, "20", "7", {{"4", "3"}, {"3", "4"}});
    setTerm(staleTerms, 2, "", "", {{"3.5", "3"}});
    setTotals(staleTerms, "1", "1");
    QTest::newRow("stale stored terms") << staleTerms << QStringList{
        "1: 24 / 7 = 3.42857142857143, after it 3.42857142857143",
        "2: 10.5 / 3 = 3.5, after it 3.45",
        "total: 34.5 / 10 = 3.45",
    } << QStringList();

    // The stored totals 80 / 20 are ignored: the lines match the updated three terms, and no note
    // names the stale totals.
    GradeFigures staleTotals = threeTerms();
    setTotals(staleTotals, "80", "20");
    QTest::newRow("stale totals") << staleTotals << QStringList{
        "1: 24 / 7 = 3.42857142857143, after it 3.42857142857143",
        "2: 32.34 / 10 = 3.234, after it 3.31411764705882",
        "3: 10.5 / 3 = 3.5, after it 3.342",
        "total: 66.84 / 20 = 3.342",
    } << QStringList();

    // Term 1: 4 x 3, then a class without hours and one after it: 12 over
    // 3. Term 2 empty ends the run: term 3 (3 x 3) is not counted.
    GradeFigures gaps;
    // Class 2 has a grade but no hours, so it and class 3 are left out: 4 x 3 = 12 over 3. Term 3
    // still shows its own 9 / 3 = 3 but gets "-", and the totals, 12 / 3, ignore the stored 21 /
    // 6.
    setTerm(gaps, 1, "", "", {{"4", "3"}, {"3", ""}, {"2", "3"}});
    setTerm(gaps, 3, "9", "3", {{"3", "3"}});
    setTotals(gaps, "21", "6");
    QTest::newRow("gaps") << gaps << QStringList{
        "1: 12 / 3 = 4, after it 4",
        "3: 9 / 3 = 3, after it -",
        "total: 12 / 3 = 4",
    } << QStringList{
        "ClassNotCounted 1/2: Class 2 of term 1 is not counted: it has a grade but no hours.",
        "ClassNotCounted 1/3: Class 3 of term 1 is not counted: it comes after class 2, the first class without both a grade and hours.",
        "TermNotCounted 3/0: Term 3 is not counted in the cumulative G.P.A: it comes after term 2, which has no term points and hours.",
    };

    // "A-" stops term 2's rule: it keeps no figures and is not counted.
    GradeFigures noNumber;
    // Term 2 still holds figures because it has classes, but with no number worked out its line
    // reads "2:  /  = , after it -".
    setTerm(noNumber, 1, "", "", {{"4", "3"}});
    setTerm(noNumber, 2, "", "", {{"A-", "3"}, {"3", "3"}});
    QTest::newRow("a text that is no number") << noNumber << QStringList{
        "1: 12 / 3 = 4, after it 4",
        "2:  /  = , after it -",
        "total: 12 / 3 = 4",
    } << QStringList{
        QString::fromUtf8("NotANumber 0/0: \u201CA-\u201D in the grade of class 1 of term 2 is not a number. So the figures of term 2 are not worked out from its classes."),
        "TermNotCounted 2/0: Term 2 is not counted in the cumulative G.P.A: it has no term points and hours.",
    };

    // The same with 6 / 3 entered for term 2: those count, (12 + 6) / 6 = 3.
    GradeFigures entered = noNumber;
    // Entered term figures count in the cumulative, but the term's own G.P.A stays empty because
    // it is worked out only from the classes.
    setTerm(entered, 2, "6", "3");
    QTest::newRow("no number, the entered term figures count") << entered << QStringList{
        "1: 12 / 3 = 4, after it 4",
        "2: 6 / 3 = , after it 3",
        "total: 18 / 6 = 3",
    } << QStringList{
        QString::fromUtf8("NotANumber 0/0: \u201CA-\u201D in the grade of class 1 of term 2 is not a number. So the figures of term 2 are not worked out from its classes."),
    };

    GradeFigures termText;
    // Unparsable term points leave the term's cumulative and every total empty, with a single note
    // explaining why.
    setTerm(termText, 1, "x y", "3");
    QTest::newRow("entered term points no number") << termText << QStringList{
        "1: x y / 3 = , after it ",
        "total:  /  = ",
    } << QStringList{
        QString::fromUtf8("NotANumber 0/0: \u201Cx y\u201D in the points of term 1 is not a number. So there is no cumulative G.P.A."),
    };

    // Term 2 stored 10 / 4 counts as its class gives it, 12 / 4:
    // (12 + 12) / (3 + 4) = 3.42857142857143.
    QTest::newRow("every note") << everyNote() << QStringList{
        "1: 12 / 3 = 4, after it 4",
        "2: 12 / 4 = 3, after it 3.42857142857143",
        "3: 40 /  = , after it -",
        "4: 30 / 10 = , after it -",
        "5:  /  = , after it -",
        "6: 0 / 0 = , after it -",
        "7:  /  = , after it -",
        "total: 24 / 7 = 3.42857142857143",
    } << QStringList{
        "ClassNotCounted 1/2: Class 2 of term 1 is not counted: it has a grade but no hours.",
        "ClassNotCounted 1/3: Class 3 of term 1 is not counted: it comes after class 2, the first class without both a grade and hours.",
        "TermNotCounted 3/0: Term 3 is not counted in the cumulative G.P.A: it has no term hours.",
        "TermNotCounted 4/0: Term 4 is not counted in the cumulative G.P.A: it comes after term 3, which has no term hours.",
        QString::fromUtf8("NotANumber 0/0: \u201CA-\u201D in the grade of class 1 of term 5 is not a number. So the figures of term 5 are not worked out from its classes."),
        "TermNotCounted 5/0: Term 5 is not counted in the cumulative G.P.A: it comes after term 3, which has no term hours.",
        "NoResult 6/0: Term 6 has no G.P.A: the hours of its counted classes add up to 0.",
        "TermNotCounted 6/0: Term 6 is not counted in the cumulative G.P.A: it comes after term 3, which has no term hours.",
        QString::fromUtf8("TooLarge 0/0: \u201C1E39\u201D in the grade of class 1 of term 7 is too large a number: Velmora works with figures up to 3.402823E+38. So the figures of term 7 are not worked out from its classes."),
        "TermNotCounted 7/0: Term 7 is not counted in the cumulative G.P.A: it comes after term 3, which has no term hours.",
    };
}

void tst_FiguresReport::transcriptFiguresFromTheClasses()
{
    QFETCH(GradeFigures, figures);
    const FiguresReport report = FiguresReport::fromClasses(figures, QChar('.'));
    // A report made by fromClasses says so through its basis.
    QCOMPARE(report.basis(), ReportBasis::Classes);
    QTEST(figureLines(report), "lines");
    QTEST(noteLines(report), "notes");
    // What it counts is what the screens would then hold: no figure of its
    // own differs from what it keeps.
    QCOMPARE(report.storedTotalPoints(), report.totalPoints().isEmpty() ? figures.totalPoints() : report.totalPoints());
    // Each term with worked points must have had its stored points rewritten to them, so nothing
    // the report shows differs from what it keeps.
    for (const ReportTerm &term : report.terms()) {
        if (!term.points.isEmpty())
            QCOMPARE(term.storedPoints, term.points);
    }
}

// Update on every term screen, then Update Cumulative G.P.A, field by field.
void tst_FiguresReport::updatedAsTheScreensWouldStore()
{
    // updatedByTheRules returns a new record, so the original stays as it was for differingFields
    // to compare against.
    GradeFigures figures = everyNote();
    const GradeFigures updated = FiguresReport::updatedByTheRules(figures, QChar('.'));
    const QStringList changed = figures.differingFields(updated);
    // Term 2's points (10 -> 12), term 6's points and hours (empty -> 0),
    // and the totals (80 / 20 -> 24 / 7); nothing else.
    QCOMPARE(changed, (QStringList{"quartergpa2", "quartergpa6", "quartergpa11", "quarterhours6", "quarterhours11"}));
    QCOMPARE(updated.termPoints(2), QStringLiteral("12"));
    QCOMPARE(updated.termHours(6), QStringLiteral("0"));
    QCOMPARE(updated.totalPoints(), QStringLiteral("24"));
    QCOMPARE(updated.totalHours(), QStringLiteral("7"));
    // Updating again changes nothing more.
    QCOMPARE(FiguresReport::updatedByTheRules(updated, QChar('.')), updated);
}

// A text longer than a box takes counts as the screens see it, empty,
// whether the report meets it whole or a load left it out and names it.
void tst_FiguresReport::fieldPastTheBoxBoundCountsAsEmpty_data()
{
    // leftOut names fields that a load dropped; fromClasses chooses between the two report kinds;
    // notes holds the expected wording.
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<bool>("fromClasses");
    QTest::addColumn<QStringList>("notes");

    // Term 1: 4 x 3, then class 2 with hours 3 and a grade of a million
    // and one characters (a number far too large, read whole).
    GradeFigures whole;
    setTerm(whole, 1, "12", "3", {{"4", "3"}, {"", "3"}});
    setTotals(whole, "12", "3");
    // One character past the bound: the digits would make a number far past the float limit if
    // read, but the report must treat the field as empty.
    whole.setText(GradeRecord::classGradeField(1, 2), QString(FiguresReport::boxTextBound + 1, QLatin1Char('9')));
    // The copy holds the field empty and names it in leftOut, standing for a load that dropped it,
    // so both routes must give the same notes.
    GradeFigures leftOut = whole;
    leftOut.setText(GradeRecord::classGradeField(1, 2), QString());
    const QStringList named{GradeRecord::classGradeField(1, 2)};

    // The screen-style and the reader-style reports word the FieldLeftOut note differently but
    // raise the same ClassNotCounted note after it.
    const QStringList asStored{
        "FieldLeftOut 0/0: The grade of class 2 of term 1 holds a text of more than 1000000 characters, longer than "
        "a box of the screens takes: they show it empty, and so it counts as empty here.",
        "ClassNotCounted 1/2: Class 2 of term 1 is not counted: it has hours but no grade.",
    };
    const QStringList forAReader{
        "FieldLeftOut 0/0: The grade of class 2 of term 1 holds a text of more than 1000000 characters and is "
        "counted as empty.",
        "ClassNotCounted 1/2: Class 2 of term 1 is not counted: it has hours but no grade.",
    };
    QTest::newRow("read whole, show") << whole << QStringList() << false << asStored;
    QTest::newRow("left out by the load, show") << leftOut << named << false << asStored;
    QTest::newRow("read whole, transcript") << whole << QStringList() << true << forAReader;
    QTest::newRow("left out by the load, transcript") << leftOut << named << true << forAReader;
    // A text of exactly the bound is shown in its box and counts as it reads.
    GradeFigures atBound = leftOut;
    // A grade of "3" padded with spaces to exactly the bound reads as 3, so class 2 counts: 4 x 3
    // + 3 x 3 = 21 over 6. Stored figures are set to match so that no note is raised.
    atBound.setText(GradeRecord::classGradeField(1, 2), QStringLiteral("3") + QString(FiguresReport::boxTextBound - 1, QLatin1Char(' ')));
    setTerm(atBound, 1, "21", "6");
    setTotals(atBound, "21", "6");
    QTest::newRow("at the bound") << atBound << QStringList() << false << QStringList();
}

void tst_FiguresReport::fieldPastTheBoxBoundCountsAsEmpty()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QStringList, leftOut);
    QFETCH(bool, fromClasses);
    // Both report kinds take the list of fields the load left out.
    const FiguresReport report = fromClasses ? FiguresReport::fromClasses(figures, QChar('.'), leftOut)
                                             : FiguresReport::build(figures, QChar('.'), leftOut);
    QTEST(noteLines(report), "notes");
    // In these rows notes appear exactly when the field was cut, so their presence serves as the
    // flag.
    const bool cut = !noteLines(report).isEmpty();
    // Whether the report met the text whole or was told by the load, it names the same field as
    // left out.
    QCOMPARE(report.leftOutFields(), cut ? QStringList{GradeRecord::classGradeField(1, 2)} : QStringList());
    // Term 1 counts class 1 alone, 12 over 3, as on its screen; at the
    // bound, 4 x 3 + 3 x 3 = 21 over 6.
    const ReportTerm &term = report.terms()[0];
    QCOMPARE(term.points, cut ? QStringLiteral("12") : QStringLiteral("21"));
    // A cut gives 12 / 3 = 4; at the bound 21 / 6 = 3.5.
    QCOMPARE(report.cumulativeGpa(), cut ? QStringLiteral("4") : QStringLiteral("3.5"));
    // The figures the report keeps hold the cut field as empty.
    if (cut)
        QVERIFY(report.figures().classGrade(1, 2).isEmpty());
}

void tst_FiguresReport::roundsTheGpaTextAsADecimal_data()
{
    QTest::addColumn<QString>("gpa");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    QTest::newRow("default two") << "3.42857142857143" << 2 << "3.43";
    // As a double, 3.475 lies just below the tie, so rounding the binary value could give 3.47;
    // rounding the text as a decimal gives 3.48.
    QTest::newRow("tie") << "3.475" << 2 << "3.48";
    // More decimals than the text has are padded with zeros.
    QTest::newRow("fifteen") << "3.31411764705882" << 15 << "3.314117647058820";
    // With no decimals, 3.5 rounds half up to "4".
    QTest::newRow("none") << "3.5" << 0 << "4";
    QTest::newRow("empty stays empty") << "" << 2 << "";
}

void tst_FiguresReport::roundsTheGpaTextAsADecimal()
{
    QFETCH(QString, gpa);
    QFETCH(int, decimals);
    // The rows vary only the text and the count of decimals, so an empty report is enough.
    const FiguresReport report = FiguresReport::build(GradeFigures(), QChar('.'));
    QTEST(report.roundedGpa(gpa, decimals), "shown");
}

// The tests need no QApplication object; the .moc include supplies the meta-object code that the
// Q_OBJECT class declared in this .cpp needs.
QTEST_APPLESS_MAIN(tst_FiguresReport)
#include "tst_figuresreport.moc"
