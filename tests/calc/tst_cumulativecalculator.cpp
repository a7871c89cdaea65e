// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/cumulativecalculator.h"
#include "fakeboxes.h"

#include <QtTest>

using namespace velmora;

namespace {

constexpr int terms = 10;
// The three result boxes, all at index 0.
constexpr Role totalPoints{RoleKind::TotalPoints, 0};
constexpr Role totalHours{RoleKind::TotalHours, 0};
constexpr Role cumulativeGpa{RoleKind::CumulativeGpa, 0};

// Old texts for the result boxes; a row expecting them back expects that box to be untouched.
const QString oldPoints = QStringLiteral("old total points");
const QString oldHours = QStringLiteral("old total hours");
const QString oldGpa = QStringLiteral("old gpa");

// The largest single, 2^103 (half the gap between it and 2^128) and 2^102,
// written exactly.
const QString largestSingle = QStringLiteral("3.4028235E38");
// Adding halfTopGap to largestSingle lands exactly halfway to 2^128, which a row expects to
// overflow. Adding quarterTopGap stays below halfway and rounds back to largestSingle.
const QString halfTopGap = QStringLiteral("1.0141204801825835211973625643008E31");
const QString quarterTopGap = QStringLiteral("5.070602400912917605986812821504E30");

// Returns `count` copies of `text`; a count of 0 or less gives an empty list.
QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(text);
    return list;
}

} // namespace

class tst_CumulativeCalculator : public QObject
{
    Q_OBJECT

private slots:
    void updateCumulative_data();
    void updateCumulative();

private:
    // The failure defaults to none and the separator to '.', so most rows give neither.
    static void addRow(const char *name, const QStringList &points, const QStringList &hours,
                       CalcOutcome outcome, int counted, const QStringList &results,
                       int writes, const ExpectedFailure &failure = std::nullopt,
                       QChar separator = QLatin1Char('.'));
};

void tst_CumulativeCalculator::addRow(const char *name, const QStringList &points,
                                      const QStringList &hours, CalcOutcome outcome,
                                      int counted, const QStringList &results, int writes,
                                      const ExpectedFailure &failure, QChar separator)
{
    // The stream order must match the columns in updateCumulative_data: separator third, failure
    // last.
    QTest::newRow(name) << points << hours << separator << outcome << counted << results
                        << writes << failure;
}

void tst_CumulativeCalculator::updateCumulative_data()
{
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QStringList>("hours");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<CalcOutcome>("outcome");
    QTest::addColumn<int>("counted");
    QTest::addColumn<QStringList>("results");   // Text11, Text22, Text23 afterwards
    QTest::addColumn<int>("writes");            // how many of the three were written
    QTest::addColumn<ExpectedFailure>("failure");

    const auto done = CalcOutcome::Done;
    const auto failed = CalcOutcome::Failed;
    // The results expected when a run writes nothing.
    const QStringList untouched = {oldPoints, oldHours, oldGpa};
    const QStringList nineComplete = repeated("30", 9);

    // The worked examples
    addRow("two terms counted, term 3 without hours", {"45", "38.5", "40", "30"},
           {"15", "12", "", "10"}, done, 2, {"83.5", "27", "3.09259259259259"}, 3);
    // 87.35 / 26 gives 3.35961538461538.
    addRow("three terms: the GPA divides the shown 87.35", {"33.3", "41.7", "12.35"},
           {"10", "12", "4"}, done, 3, {"87.35", "26", "3.35961538461538"}, 3);
    addRow("term 1 alone, 3.50 written back as 3.5", {"3.50"}, {"4"}, done, 1,
           {"3.5", "4", "0.875"}, 3);
    // Counting stops at the first incomplete term, so the eight complete terms after it are not
    // added.
    addRow("term 2 without hours, terms 3 to 10 complete: term 1 alone",
           QStringList{"45", "38"} + repeated("30", 8), QStringList{"15", ""} + repeated("10", 8),
           done, 1, {"45", "15", "3"}, 3);

    // Counting
    addRow("term 1 without hours: input message, old totals kept",
           QStringList{"45"} + nineComplete, QStringList{""} + nineComplete,
           CalcOutcome::InputMessage, 0, untouched, 0);
    // Term 1 with hours but no points is just as incomplete as term 1 with no hours.
    addRow("term 1 without points: input message", QStringList{""} + nineComplete,
           QStringList{"15"} + nineComplete, CalcOutcome::InputMessage, 0, untouched, 0);
    // 9 × 40 + 10 = 370 points over 9 × 12 + 2 = 110 hours gives 3.36363636363636.
    addRow("all ten terms counted", repeated("40", 9) + QStringList{"10"},
           repeated("12", 9) + QStringList{"2"}, done, 10, {"370", "110", "3.36363636363636"},
           3);
    // "abc" in term 3 would fail conversion if read, so the Done outcome shows term 3 is not
    // converted.
    addRow("terms after the first incomplete one are never converted", {"45", "", "abc"},
           {"15", "", "abc"}, done, 1, {"45", "15", "3"}, 3);

    // Figures as they are
    addRow("negative figures are added like any other", {"45", "-5"}, {"15", "-3"}, done, 2,
           {"40", "12", "3.33333333333333"}, 3);
    // "-0" is written as "0", and 0 / 4 also gives "0". The row before adds negatives as they are:
    // 40 over 12 hours.
    addRow("negative zero points alone are written 0", {"-0"}, {"4"}, done, 1,
           {"0", "4", "0"}, 3);
    // 1E-50 is below what a single holds; it is expected to read as 0, not to fail.
    addRow("points too small for a single read as 0", {"1E-50"}, {"4"}, done, 1,
           {"0", "4", "0"}, 3);
    // The total is written in the six-digit form 3.402823E+38, not as the typed text, and dividing
    // by 1 hour gives the same.
    addRow("the largest single alone is written back unchanged", {largestSingle}, {"1"}, done,
           1, {"3.402823E+38", "1", "3.402823E+38"}, 3);

    // Conversion failures: nothing written
    addRow("term 1 points of one blank", {" "}, {"15"}, failed, 1, untouched, 0,
           notANumber(RoleKind::TermPoints, 1, " "));
    // Term 1 hours hold "y", yet the failure reported is the "x" in term 2 points. This shows
    // every points text is converted before any hours.
    addRow("every points text is converted before the first hours", {"45", "x"},
           {"y", "12"}, failed, 2, untouched, 0, notANumber(RoleKind::TermPoints, 2, "x"));
    addRow("hours of term 3 not a number", {"45", "38.5", "40"}, {"15", "12", "ten"}, failed,
           3, untouched, 0, notANumber(RoleKind::TermHours, 3, "ten"));
    // 3.5E38 is beyond the single range and is reported as NotANumber at its own row, with no
    // write.
    addRow("term points beyond the single range", {"45", "3.5E38"}, {"15", "12"}, failed, 2,
           untouched, 0, notANumber(RoleKind::TermPoints, 2, "3.5E38"));

    // Total hours of zero
    addRow("total hours of 0: totals written, the GPA keeps its text", {"45", "38.5"},
           {"0", "0"}, failed, 2, {"83.5", "0", oldGpa}, 2,
           noRatio(RoleKind::CumulativeGpa, oldGpa));

    // Totals at the edge of the single range
    addRow("total points overflow: nothing written", {"3E38", "3E38"}, {"1", "1"}, failed, 2,
           untouched, 0, outOfRange(RoleKind::TotalPoints, oldPoints));
    // The zero points total is written first, then the hours overflow. That leaves one write, and
    // the failure carries the kept oldHours. In the row before, the points overflow first, so all
    // three boxes keep their texts.
    addRow("total hours overflow after the points were written", {"0", "0"},
           {"3E38", "3E38"}, failed, 2, {"0", oldHours, oldGpa}, 1,
           outOfRange(RoleKind::TotalHours, oldHours));
    addRow("a sum halfway past the largest single rounds to overflow",
           {largestSingle, halfTopGap}, {"1", "1"}, failed, 2, untouched, 0,
           outOfRange(RoleKind::TotalPoints, oldPoints));
    // The total stays at 3.402823E+38, and dividing by 2 hours gives 1.7014115E+38.
    addRow("a sum above the largest single that rounds down to it is kept",
           {largestSingle, quarterTopGap}, {"1", "1"}, done, 2,
           {"3.402823E+38", "2", "1.7014115E+38"}, 3);

    // Comma separator through a whole run
    addRow("comma separator in reading and writing", {"45", "38,5"}, {"15", "12"}, done, 2,
           {"83,5", "27", "3,09259259259259"}, 3, std::nullopt, QLatin1Char(','));
    // The previous row shows the comma used in reading "38,5" and in writing "83,5" and the GPA;
    // here a point under that separator fails at term 2.
    addRow("a point under the comma separator is refused", {"45", "38.5"}, {"15", "12"},
           failed, 2, untouched, 0, notANumber(RoleKind::TermPoints, 2, "38.5"),
           QLatin1Char(','));
}

void tst_CumulativeCalculator::updateCumulative()
{
    QFETCH(QStringList, points);
    QFETCH(QStringList, hours);
    QFETCH(QChar, separator);
    QFETCH(CalcOutcome, outcome);
    QFETCH(int, counted);
    QFETCH(QStringList, results);
    QFETCH(int, writes);
    QFETCH(ExpectedFailure, failure);

    // Fills ten term rows, empty where the lists run out, and puts the old texts in the three
    // result boxes.
    FakeBoxes screen;
    screen.fillRows(RoleKind::TermPoints, points, RoleKind::TermHours, hours, terms);
    screen.texts.insert(totalPoints, oldPoints);
    screen.texts.insert(totalHours, oldHours);
    screen.texts.insert(cumulativeGpa, oldGpa);

    const CalcResult result =
        CumulativeCalculator::UpdateCumulative(screen, NumberText(separator));

    QCOMPARE(outcomeText(result.outcome), outcomeText(outcome));
    QCOMPARE(failureText(result.failure), failureText(failure));
    QCOMPARE(screen.inputMessages, outcome == CalcOutcome::InputMessage ? 1 : 0);
    const QStringList actual = {screen.texts.value(totalPoints),
                                screen.texts.value(totalHours),
                                screen.texts.value(cumulativeGpa)};
    QCOMPARE(actual, results);
    // Only the totals and the GPA are written, each once, in that order.
    QCOMPARE(writesText(screen.writes),
             writesText(QList<Role>{totalPoints, totalHours, cumulativeGpa}.first(writes)));
    // Both texts of each counted term and of the first uncounted term are
    // read; no later term is.
    const int lastTermRead = std::min(counted + 1, terms);
    // A run reads up to the first uncounted term, one past the count. When all ten are counted
    // there is no term 11, so std::min caps the limit at 10.
    QCOMPARE(screen.highestRowRead(RoleKind::TermPoints), lastTermRead);
    QCOMPARE(screen.highestRowRead(RoleKind::TermHours), lastTermRead);
}

QTEST_GUILESS_MAIN(tst_CumulativeCalculator)
#include "tst_cumulativecalculator.moc"
