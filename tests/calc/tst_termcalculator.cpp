// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/termcalculator.h"
#include "fakeboxes.h"

#include <QtTest>

using namespace velmora;

namespace {

// The fake screen has six class rows; updateTerm also uses this as the upper cap for the last row
// it expects to have been read.
constexpr int classRows = 6;
constexpr Role termPoints{RoleKind::TermPoints, 0};
constexpr Role termHours{RoleKind::TermHours, 0};
constexpr Role termGpa{RoleKind::TermGpa, 0};

// These texts are put into the three result boxes before each run, so a row can show which results
// were left unwritten.
const QString oldPoints = QStringLiteral("old points");
const QString oldHours = QStringLiteral("old hours");
const QString oldGpa = QStringLiteral("old gpa");

// Five complete rows are appended after a broken first row to show that complete rows after it do
// not rescue the count.
const QStringList fiveCompleteRows = {"4", "4", "4", "4", "4"};

} // namespace

class tst_TermCalculator : public QObject
{
    Q_OBJECT

private slots:
    void updateTerm_data();
    void updateTerm();
    void quotientIsTakenFromTheShownTexts();

private:
    // The separator defaults to '.' and the failure defaults to none; the column order here must
    // match the addColumn calls in updateTerm_data.
    static void addRow(const char *name, const QStringList &grades, const QStringList &hours,
                       CalcOutcome outcome, int counted, const QStringList &results,
                       int writes, const ExpectedFailure &failure = std::nullopt,
                       QChar separator = QLatin1Char('.'));
};

void tst_TermCalculator::addRow(const char *name, const QStringList &grades,
                                const QStringList &hours, CalcOutcome outcome, int counted,
                                const QStringList &results, int writes,
                                const ExpectedFailure &failure, QChar separator)
{
    QTest::newRow(name) << grades << hours << separator << outcome << counted << results
                        << writes << failure;
}

void tst_TermCalculator::updateTerm_data()
{
    QTest::addColumn<QStringList>("grades");
    QTest::addColumn<QStringList>("hours");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<CalcOutcome>("outcome");
    QTest::addColumn<int>("counted");
    QTest::addColumn<QStringList>("results");   // points, hours, GPA texts afterwards
    QTest::addColumn<int>("writes");            // how many of the three were written
    QTest::addColumn<ExpectedFailure>("failure");

    const auto done = CalcOutcome::Done;
    const auto failed = CalcOutcome::Failed;
    // Rows that write nothing expect the three boxes still to hold their old texts.
    const QStringList untouched = {oldPoints, oldHours, oldGpa};

    // Counting
    addRow("worked example: row 3 without hours ends the count before row 4",
           {"4", "3", "2", "4"}, {"3", "4", "", "3"}, done, 2,
           {"24", "7", "3.42857142857143"}, 3);
    // In the row above, the rows counted are 4*3 + 3*4 = 24 points over 3 + 4 = 7 hours, and 24/7
    // = 3.42857142857143; row 4 is left out because row 3 has no hours.
    addRow("row 1 without hours: input message, rows 2 to 6 complete",
           QStringList{"3.5"} + fiveCompleteRows, QStringList{""} + fiveCompleteRows,
           CalcOutcome::InputMessage, 0, untouched, 0);
    addRow("row 1 without grade: input message", QStringList{""} + fiveCompleteRows,
           QStringList{"3"} + fiveCompleteRows, CalcOutcome::InputMessage, 0, untouched, 0);
    addRow("one row alone", {"4"}, {"3"}, done, 1, {"12", "3", "4"}, 3);
    addRow("row 2 grade without hours ends the count at row 1",
           {"4", "3", "4", "4", "4", "4"}, {"3", "", "3", "3", "3", "3"}, done, 1,
           {"12", "3", "4"}, 3);
    // Points are 12 + 11.01 + 13.32 + 9 + 5.34 + 2.33 = 53 over 3+3+4+3+2+1 = 16 hours, and 53/16
    // = 3.3125.
    addRow("all six rows counted", {"4", "3.67", "3.33", "3", "2.67", "2.33"},
           {"3", "3", "4", "3", "2", "1"}, done, 6, {"53", "16", "3.3125"}, 3);
    // 3.67*3 + 3.33*4 + 2.67*3 = 11.01 + 13.32 + 8.01 = 32.34, and 32.34/10 = 3.234.
    addRow("three rows of fractional grades", {"3.67", "3.33", "2.67"}, {"3", "4", "3"}, done,
           3, {"32.34", "10", "3.234"}, 3);
    addRow("texts after the first incomplete row are never used", {"4", "", "abc"},
           {"3", "", "x"}, done, 1, {"12", "3", "4"}, 3);

    // Figures as they are
    addRow("a counted row with hours 0 adds nothing", {"4", "2"}, {"3", "0"}, done, 2,
           {"12", "3", "4"}, 3);
    // 3.50*2 = 7 and 7/2 = 3.5, so the trailing zero of the input does not appear in the results.
    addRow("class text 3.50 is read, results are normalised", {"3.50"}, {"2"}, done, 1,
           {"7", "2", "3.5"}, 3);
    addRow("blanks around and exponent form in the inputs", {" 4 "}, {"1E1"}, done, 1,
           {"40", "10", "4"}, 3);
    // -0*3 is negative zero, and the expected text is "0" with no sign, for both points and GPA.
    addRow("term points from negative zero grade written as 0", {"-0"}, {"3"}, done, 1,
           {"0", "3", "0"}, 3);
    // 1E-50 is far below the smallest single, so it reads as 0; points are 0 and 0/3 gives a GPA
    // of 0.
    addRow("grade too small for a single reads as 0", {"1E-50"}, {"3"}, done, 1,
           {"0", "3", "0"}, 3);
    // The hours pass through unchanged as a number but come back as "3.402823E+38", and 0 times
    // them keeps the points at 0.
    addRow("one row of the largest single hours is written back unchanged", {"0"},
           {"3.4028235E38"}, done, 1, {"0", "3.402823E+38", "0"}, 3);

    // The ratio
    addRow("the GPA divides the shown points 9.9, not the single product", {"3.3"}, {"3"},
           done, 1, {"9.9", "3", "3.3"}, 3);
    // With 4*0 the points are 0 and the hours are 0, so both are written; 0/0 gives no ratio and
    // only two writes happen.
    addRow("hours of 0: totals written, the GPA keeps its text", {"4"}, {"0"}, failed, 1,
           {"0", "0", oldGpa}, 2, noRatio(RoleKind::TermGpa, oldGpa));
    addRow("hours of negative zero are written 0 and give no ratio", {"4"}, {"-0"}, failed, 1,
           {"0", "0", oldGpa}, 2, noRatio(RoleKind::TermGpa, oldGpa));
    // 4*3 + 4*(-3) = 0 points over 3 + (-3) = 0 hours, which is the same no-ratio case.
    addRow("negative hours cancel to 0: no ratio", {"4", "4"}, {"3", "-3"}, failed, 2,
           {"0", "0", oldGpa}, 2, noRatio(RoleKind::TermGpa, oldGpa));

    // Conversion failures: nothing written
    addRow("hours of one blank in row 1", {"4"}, {" "}, failed, 1, untouched, 0,
           notANumber(RoleKind::ClassHours, 1, " "));
    // The failure names the kind of box, the 1-based row and the exact text that would not
    // convert.
    addRow("a word as the grade of row 2", {"4", "abc"}, {"3", "3"}, failed, 2, untouched, 0,
           notANumber(RoleKind::ClassGrade, 2, "abc"));
    // Row 1's hours "y" are just as bad, but the grade of row 3 is the one reported, so all grades
    // are converted before any hours.
    addRow("every grade is converted before the first hours", {"4", "3", "x"},
           {"y", "3", "3"}, failed, 3, untouched, 0,
           notANumber(RoleKind::ClassGrade, 3, "x"));
    // 3.5E38 is above the largest single, about 3.40E38, so it is refused as a number rather than
    // clamped.
    addRow("a grade beyond the single range", {"3.5E38"}, {"3"}, failed, 1, untouched, 0,
           notANumber(RoleKind::ClassGrade, 1, "3.5E38"));
    // With ',' as the separator, a point is not taken as the decimal mark, so "3.5" fails to
    // convert.
    addRow("a point under the comma separator is refused", {"3.5"}, {"3"}, failed, 1,
           untouched, 0, notANumber(RoleKind::ClassGrade, 1, "3.5"), QLatin1Char(','));

    // Totals beyond the single range
    addRow("one product beyond the single range is checked too", {"3E38"}, {"2"}, failed, 1,
           untouched, 0, outOfRange(RoleKind::TermPoints, oldPoints));
    // The points are 0*3E38 + 0*3E38 = 0 and are written first; the hours 3E38 + 3E38 = 6E38
    // overflow a single, so the hours and GPA keep their old texts after one write.
    addRow("hours sum overflows after the points were written", {"0", "0"},
           {"3E38", "3E38"}, failed, 2, {"0", oldHours, oldGpa}, 1,
           outOfRange(RoleKind::TermHours, oldHours));

    // Comma separator through a whole run
    addRow("comma separator in reading and writing", {"3,67", "3,33"}, {"3", "4"}, done, 2,
           {"24,33", "7", "3,47571428571429"}, 3, std::nullopt, QLatin1Char(','));
}

void tst_TermCalculator::updateTerm()
{
    QFETCH(QStringList, grades);
    QFETCH(QStringList, hours);
    QFETCH(QChar, separator);
    QFETCH(CalcOutcome, outcome);
    QFETCH(int, counted);
    QFETCH(QStringList, results);
    QFETCH(int, writes);
    QFETCH(ExpectedFailure, failure);

    FakeBoxes screen;
    // The grade and hours lists go into the class boxes of a screen sized to classRows.
    screen.fillRows(RoleKind::ClassGrade, grades, RoleKind::ClassHours, hours, classRows);
    screen.texts.insert(termPoints, oldPoints);
    screen.texts.insert(termHours, oldHours);
    screen.texts.insert(termGpa, oldGpa);

    // The NumberText built from the separator is the one used both to read the inputs and to write
    // the results.
    const CalcResult result = TermCalculator::UpdateTerm(screen, NumberText(separator));

    QCOMPARE(outcomeText(result.outcome), outcomeText(outcome));
    QCOMPARE(failureText(result.failure), failureText(failure));
    // The input message must be shown exactly once for the InputMessage outcome and never for any
    // other outcome.
    QCOMPARE(screen.inputMessages, outcome == CalcOutcome::InputMessage ? 1 : 0);
    const QStringList actual = {screen.texts.value(termPoints), screen.texts.value(termHours),
                                screen.texts.value(termGpa)};
    QCOMPARE(actual, results);
    // Only results are written, each once, points then hours then GPA.
    QCOMPARE(writesText(screen.writes),
             writesText(QList<Role>{termPoints, termHours, termGpa}.first(writes)));
    // Rows after the first incomplete one are not even read.
    const int lastRowRead = std::min(counted + 1, classRows);
    // The first incomplete row has to be read to find that the count ends there, so up to counted
    // + 1 rows may be read. For example, counted 1 allows rows up to 2; with all six rows counted
    // the cap is classRows.
    QVERIFY(screen.highestRowRead(RoleKind::ClassGrade) <= lastRowRead);
    QVERIFY(screen.highestRowRead(RoleKind::ClassHours) <= lastRowRead);
}

// 3.3 times 3 as singles is 9.89999961853027; shown as "9.9". The GPA must
// divide the shown 9.9, not the product, which would give 3.29999987284342.
// A screen whose boxes hold something else than what was written proves
// that the ratio reads the boxes back rather than reusing the sums.
void tst_TermCalculator::quotientIsTakenFromTheShownTexts()
{
    // Whatever is written to the term-hours box is stored as "6". A GPA of 9.9/6 = 1.65 can only
    // come from reading the boxes back.
    struct RewritingBoxes : FakeBoxes
    {
        void setText(Role role, const QString &text) override
        {
            FakeBoxes::setText(role, role == termHours ? QStringLiteral("6") : text);
        }
    } screen;
    screen.fillRows(RoleKind::ClassGrade, {"3.3"}, RoleKind::ClassHours, {"3"}, classRows);

    const CalcResult result = TermCalculator::UpdateTerm(screen, NumberText());

    QCOMPARE(outcomeText(result.outcome), outcomeText(CalcOutcome::Done));
    QCOMPARE(screen.texts.value(termPoints), QStringLiteral("9.9"));
    QCOMPARE(screen.texts.value(termGpa), QStringLiteral("1.65"));

    // The same input on an ordinary screen gives 9.9/3 = 3.3, so the 1.65 above comes from the
    // rewritten box alone.
    FakeBoxes plain;
    plain.fillRows(RoleKind::ClassGrade, {"3.3"}, RoleKind::ClassHours, {"3"}, classRows);
    TermCalculator::UpdateTerm(plain, NumberText());
    QCOMPARE(plain.texts.value(termGpa), QStringLiteral("3.3"));
}

// The calculator is tested through FakeBoxes alone, so no QApplication is created.
QTEST_GUILESS_MAIN(tst_TermCalculator)
#include "tst_termcalculator.moc"
