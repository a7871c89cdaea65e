// SPDX-License-Identifier: GPL-3.0-or-later
// The plain functions on texts against the calculators on boxes: for every
// case both give the same outcome, the same failure, the same step and the
// same writes in the same order, and the boxes end as the writes say.

#include "calc/calcrules.h"
#include "calc/cumulativecalculator.h"
#include "calc/termcalculator.h"
#include "fakeboxes.h"

#include <QtTest>

using namespace velmora;

// Registers CalcStep, so the rows can carry the step at which a run stopped.
Q_DECLARE_METATYPE(velmora::CalcStep)

namespace {

// A term screen has six class rows and the main screen has ten term rows. rowTexts pads shorter
// lists to these sizes with empty texts.
constexpr int classRows = 6;
constexpr int terms = 10;

// These texts are put in the result boxes before a run, so a result that is not written can be
// seen keeping its earlier text.
const QString oldPoints = QStringLiteral("old points");
const QString oldHours = QStringLiteral("old hours");
const QString oldRatio = QStringLiteral("old ratio");

// Gives steps as names, so QCOMPARE prints readable names on a mismatch. The array is indexed by
// the enum value, so its order must follow CalcStep.
QString stepText(CalcStep step)
{
    static const char *const names[] = {"FirstRow", "Conversion", "Points",
                                        "Hours",    "Ratio",      "Finished"};
    return QLatin1String(names[int(step)]);
}

// How many results a run has written when it ends at `step`.
int writesBefore(CalcStep step)
{
    // Results are written as points, then hours, then ratio, and a run stopping at a step has done
    // every write before it. Stopping at Hours means only the points were written, Finished means
    // all three, and stopping before Points means none.
    switch (step) {
    case CalcStep::FirstRow:
    case CalcStep::Conversion:
    case CalcStep::Points:
        return 0;
    case CalcStep::Hours:
        return 1;
    case CalcStep::Ratio:
        return 2;
    case CalcStep::Finished:
        return 3;
    }
    // Reached only for a value outside the enumeration. A size is never -1, so such a step fails
    // the comparison.
    return -1;
}

// Copies the first N entries into a fixed array. QStringList::value gives an empty string past the
// end, so {"4"} becomes "4" followed by five empty texts.
template <std::size_t N>
std::array<QString, N> rowTexts(const QStringList &list)
{
    std::array<QString, N> texts;
    for (std::size_t i = 0; i < N; ++i)
        texts[i] = list.value(qsizetype(i));
    return texts;
}

// The three result roles of a calculation, in the order they are written.
struct ResultRoles
{
    Role points;
    Role hours;
    Role ratio;
};

// Each calculation writes index 0 of three result kinds. The term and cumulative cases differ only
// in these roles.
constexpr ResultRoles termResults{{RoleKind::TermPoints, 0},
                                  {RoleKind::TermHours, 0},
                                  {RoleKind::TermGpa, 0}};
constexpr ResultRoles cumulativeResults{{RoleKind::TotalPoints, 0},
                                        {RoleKind::TotalHours, 0},
                                        {RoleKind::CumulativeGpa, 0}};

// Both agreement tests share these columns. "counted" is how many rows were taken into the run,
// and "stoppedAt" is where it ended.
void addColumns()
{
    QTest::addColumn<QStringList>("first");    // class grades or term points
    QTest::addColumn<QStringList>("second");   // class hours or term hours
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<CalcOutcome>("outcome");
    QTest::addColumn<CalcStep>("stoppedAt");
    QTest::addColumn<int>("counted");
}

// The separator comes last, defaulting to '.', so most rows can leave it out. It is still streamed
// third to match the column order in addColumns.
void addRow(const char *name, const QStringList &first, const QStringList &second,
            CalcOutcome outcome, CalcStep stoppedAt, int counted,
            QChar separator = QLatin1Char('.'))
{
    QTest::newRow(name) << first << second << separator << outcome << stoppedAt << counted;
}

// Compares a plain run with what the calculator did to `boxes`, which held
// `before` when it started.
void compareRunWithBoxes(const CalcRun &run, const CalcResult &applied, const FakeBoxes &boxes,
                         const QHash<Role, QString> &before, const ResultRoles &results)
{
    // These values are fetched here instead of passed in, so the helper works only inside a test
    // function whose data has these columns.
    QFETCH(CalcOutcome, outcome);
    QFETCH(CalcStep, stoppedAt);
    QFETCH(int, counted);

    // The plain run on its own: the step, the count, and writes that fit them.
    QCOMPARE(outcomeText(run.outcome), outcomeText(outcome));
    QCOMPARE(stepText(run.stoppedAt), stepText(stoppedAt));
    QCOMPARE(run.counted, counted);
    // A failure is present exactly when the outcome is Failed; Done and InputMessage carry none.
    QCOMPARE(run.failure.has_value(), outcome == CalcOutcome::Failed);
    // The count of writes must fit the step, and each write's role must follow the fixed order.
    // For example, a run stopped at Ratio has written points, then hours.
    QCOMPARE(run.writes.size(), writesBefore(stoppedAt));
    const QList<Role> order{results.points, results.hours, results.ratio};
    for (qsizetype i = 0; i < run.writes.size(); ++i)
        QCOMPARE(roleText(run.writes[i].role), roleText(order[i]));

    // The calculator on boxes: the same outcome, failure and writes.
    QCOMPARE(outcomeText(applied.outcome), outcomeText(run.outcome));
    QCOMPARE(failureText(applied.failure), failureText(run.failure));
    // The log compares both roles and texts in order, so the same texts written in another order
    // also fail.
    QCOMPARE(writeLogText(boxes.writeLog), writeLogText(run.writes));
    // The message must be shown once for an InputMessage outcome and not at all otherwise.
    QCOMPARE(boxes.inputMessages, run.outcome == CalcOutcome::InputMessage ? 1 : 0);

    // Every box the run did not write keeps its text.
    QHash<Role, QString> expected = before;
    // Starts from the boxes as they were and overlays the run's planned writes. Every box must
    // then match, which catches an unplanned write to any box that held text, and a planned write
    // that did not land.
    for (const CalcWrite &write : run.writes)
        expected.insert(write.role, write.text);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(boxes.texts.value(it.key()), it.value());
}

} // namespace

class tst_CalcRules : public QObject
{
    Q_OBJECT

private slots:
    void termAgreesWithBoxes_data();
    void termAgreesWithBoxes();
    void cumulativeAgreesWithBoxes_data();
    void cumulativeAgreesWithBoxes();
    void storedTextsGiveWhatTheScreensShow();
};

void tst_CalcRules::termAgreesWithBoxes_data()
{
    addColumns();
    const auto done = CalcOutcome::Done;
    const auto failed = CalcOutcome::Failed;
    const QChar comma(QLatin1Char(','));
    // Rows 2 to 6 are complete after an empty first row, showing that data further down does not
    // make up for a missing row 1.
    const QStringList five = {"4", "4", "4", "4", "4"};

    // Row 3 has no hours, so the count stops at 2 even though row 4 is complete.
    addRow("row 3 without hours ends the count", {"4", "3", "2", "4"}, {"3", "4", "", "3"},
           done, CalcStep::Finished, 2);
    addRow("one row alone", {"3.3"}, {"3"}, done, CalcStep::Finished, 1);
    addRow("all six rows", {"4", "3.67", "3.33", "3", "2.67", "2.33"},
           {"3", "3", "4", "3", "2", "1"}, done, CalcStep::Finished, 6);
    addRow("row 1 without hours: input message", QStringList{"3.5"} + five,
           QStringList{""} + five, CalcOutcome::InputMessage, CalcStep::FirstRow, 0);
    addRow("row 1 without grade: input message", QStringList{""} + five,
           QStringList{"3"} + five, CalcOutcome::InputMessage, CalcStep::FirstRow, 0);
    // A row with text in both boxes is counted before its conversion fails, so one blank as hours
    // gives counted 1 and a stop at Conversion.
    addRow("hours of one blank", {"4"}, {" "}, failed, CalcStep::Conversion, 1);
    addRow("a word as the grade of row 2", {"4", "abc"}, {"3", "3"}, failed,
           CalcStep::Conversion, 2);
    addRow("a grade beyond the single range", {"3.5E38"}, {"3"}, failed, CalcStep::Conversion,
           1);
    // 3E38 and 2 each fit, but their product passes the single range, so the run stops at Points
    // with nothing written.
    addRow("one product beyond the single range", {"3E38"}, {"2"}, failed, CalcStep::Points,
           1);
    // The points add to 0 and are written, then 3E38 + 3E38 hours overflow, so the run stops at
    // Hours after one write.
    addRow("hours overflow after the points are written", {"0", "0"}, {"3E38", "3E38"},
           failed, CalcStep::Hours, 2);
    // Hours of 0 still let both totals be written; only the ratio is refused.
    addRow("hours of 0: both totals written, no GPA", {"4"}, {"0"}, failed, CalcStep::Ratio,
           1);
    // 3 + -3 gives 0 hours, which is refused the same way as a typed 0.
    addRow("negative hours cancel to 0", {"4", "4"}, {"3", "-3"}, failed, CalcStep::Ratio, 2);
    addRow("comma separator", {"3,67", "3,33"}, {"3", "4"}, done, CalcStep::Finished, 2,
           comma);
    // Under the comma separator "3.5" does not convert, so nothing is written.
    addRow("a point under the comma separator", {"3.5"}, {"3"}, failed, CalcStep::Conversion,
           1, comma);
}

// The same texts go to the plain function and, through FakeBoxes, to the calculator. Both start
// with the same old result texts, so their final contents can be compared.
void tst_CalcRules::termAgreesWithBoxes()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QChar, separator);
    const NumberText numbers(separator);

    TermTexts texts;
    texts.classGrades = rowTexts<classRows>(first);
    texts.classHours = rowTexts<classRows>(second);
    texts.termPoints = oldPoints;
    texts.termHours = oldHours;
    texts.termGpa = oldRatio;
    const CalcRun run = calculateTerm(texts, numbers);

    FakeBoxes boxes;
    boxes.fillRows(RoleKind::ClassGrade, first, RoleKind::ClassHours, second, classRows);
    boxes.texts.insert(termResults.points, oldPoints);
    boxes.texts.insert(termResults.hours, oldHours);
    boxes.texts.insert(termResults.ratio, oldRatio);
    // Copied before the calculator runs, because compareRunWithBoxes needs the state the boxes
    // started in.
    const QHash<Role, QString> before = boxes.texts;
    const CalcResult applied = TermCalculator::UpdateTerm(boxes, numbers);

    compareRunWithBoxes(run, applied, boxes, before, termResults);
}

void tst_CalcRules::cumulativeAgreesWithBoxes_data()
{
    addColumns();
    const auto done = CalcOutcome::Done;
    const auto failed = CalcOutcome::Failed;
    const QChar comma(QLatin1Char(','));
    // Nine complete terms, used as filler to show that later complete terms change nothing.
    QStringList nine;
    for (int i = 0; i < 9; ++i)
        nine.append(QStringLiteral("30"));

    // Term 3 has no hours, so term 4 is not counted even though it is complete.
    addRow("two terms, term 3 without hours", {"45", "38.5", "40", "30"},
           {"15", "12", "", "10"}, done, CalcStep::Finished, 2);
    // 33.3 + 41.7 + 12.35 is expected to be written as 87.35, and the ratio to use that total.
    addRow("three terms: the GPA divides the shown 87.35", {"33.3", "41.7", "12.35"},
           {"10", "12", "4"}, done, CalcStep::Finished, 3);
    addRow("term 1 alone is written back as read", {"3.50"}, {"4"}, done, CalcStep::Finished,
           1);
    addRow("all ten terms", nine + QStringList{"10"}, nine + QStringList{"2"}, done,
           CalcStep::Finished, 10);
    addRow("term 1 without hours: input message", QStringList{"45"} + nine,
           QStringList{""} + nine, CalcOutcome::InputMessage, CalcStep::FirstRow, 0);
    addRow("term 1 points of one blank", {" "}, {"15"}, failed, CalcStep::Conversion, 1);
    addRow("hours of term 3 not a number", {"45", "38.5", "40"}, {"15", "12", "ten"}, failed,
           CalcStep::Conversion, 3);
    // Each 3E38 fits, but their sum of 6E38 does not, so the run stops at Points before any write.
    addRow("total points overflow", {"3E38", "3E38"}, {"1", "1"}, failed, CalcStep::Points, 2);
    // The points add to 0 and are written first; the hours overflow next.
    addRow("total hours overflow after the points are written", {"0", "0"},
           {"3E38", "3E38"}, failed, CalcStep::Hours, 2);
    addRow("total hours of 0: both totals written, no GPA", {"45", "38.5"}, {"0", "0"},
           failed, CalcStep::Ratio, 2);
    addRow("comma separator", {"45", "38,5"}, {"15", "12"}, done, CalcStep::Finished, 2,
           comma);
    addRow("a point under the comma separator", {"45", "38.5"}, {"15", "12"}, failed,
           CalcStep::Conversion, 2, comma);
}

// Follows termAgreesWithBoxes, with ten term rows and the cumulative result roles.
void tst_CalcRules::cumulativeAgreesWithBoxes()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QChar, separator);
    const NumberText numbers(separator);

    CumulativeTexts texts;
    texts.termPoints = rowTexts<terms>(first);
    texts.termHours = rowTexts<terms>(second);
    texts.totalPoints = oldPoints;
    texts.totalHours = oldHours;
    texts.cumulativeGpa = oldRatio;
    const CalcRun run = calculateCumulative(texts, numbers);

    FakeBoxes boxes;
    boxes.fillRows(RoleKind::TermPoints, first, RoleKind::TermHours, second, terms);
    boxes.texts.insert(cumulativeResults.points, oldPoints);
    boxes.texts.insert(cumulativeResults.hours, oldHours);
    boxes.texts.insert(cumulativeResults.ratio, oldRatio);
    const QHash<Role, QString> before = boxes.texts;
    const CalcResult applied = CumulativeCalculator::UpdateCumulative(boxes, numbers);

    compareRunWithBoxes(run, applied, boxes, before, cumulativeResults);
}

// A caller with the stored texts only (class rows of each term, no screen)
// works out each term and then the totals, and gets the texts that the term
// screens and the main screen write, to the character.
void tst_CalcRules::storedTextsGiveWhatTheScreensShow()
{
    // Three terms with 2, 3 and 1 classes; rowTexts pads each to six rows, as on a term screen.
    const QList<QStringList> grades = {{"4", "3"}, {"3.67", "3.33", "2.67"}, {"3.3"}};
    const QList<QStringList> hours = {{"3", "4"}, {"3", "4", "3"}, {"3"}};
    // Uses the default NumberText. The expected texts below use '.', which is what this default
    // gives here.
    const NumberText numbers;

    CumulativeTexts cumulative;
    FakeBoxes mainScreen;
    QStringList termGpas;
    for (int term = 0; term < grades.size(); ++term) {
        TermTexts texts;
        texts.classGrades = rowTexts<classRows>(grades[term]);
        texts.classHours = rowTexts<classRows>(hours[term]);
        // Only grades and hours are set, so the old-result texts are left at their defaults.
        const CalcRun run = calculateTerm(texts, numbers);
        QCOMPARE(stepText(run.stoppedAt), stepText(CalcStep::Finished));

        FakeBoxes termScreen;
        termScreen.fillRows(RoleKind::ClassGrade, grades[term], RoleKind::ClassHours,
                            hours[term], classRows);
        TermCalculator::UpdateTerm(termScreen, numbers);
        QCOMPARE(writeLogText(run.writes), writeLogText(termScreen.writeLog));

        // The written texts, not numbers, feed the cumulative run, so the totals come from the
        // same texts a screen shows.
        cumulative.termPoints[term] = run.writes[0].text;
        cumulative.termHours[term] = run.writes[1].text;
        termGpas.append(run.writes[2].text);
        // The main screen gets what each term screen holds after its run, at row term + 1, since
        // term rows start at 1.
        mainScreen.texts.insert({RoleKind::TermPoints, term + 1},
                                termScreen.texts.value(termResults.points));
        mainScreen.texts.insert({RoleKind::TermHours, term + 1},
                                termScreen.texts.value(termResults.hours));
    }
    // 24 / 7 gives 3.42857142857143, 32.34 / 10 gives 3.234, and 9.9 / 3 gives 3.3.
    QCOMPARE(termGpas, (QStringList{"3.42857142857143", "3.234", "3.3"}));
    QCOMPARE(QStringList(cumulative.termPoints.begin(), cumulative.termPoints.begin() + 3),
             (QStringList{"24", "32.34", "9.9"}));

    const CalcRun totals = calculateCumulative(cumulative, numbers);
    CumulativeCalculator::UpdateCumulative(mainScreen, numbers);
    QCOMPARE(writeLogText(totals.writes), writeLogText(mainScreen.writeLog));
    // 24 + 32.34 + 9.9 = 66.24 points over 7 + 10 + 3 = 20 hours gives 3.312.
    QCOMPARE(writeLogText(totals.writes),
             QStringLiteral("TotalPoints 0 = 66.24; TotalHours 0 = 20; CumulativeGpa 0 = 3.312"));
}

QTEST_GUILESS_MAIN(tst_CalcRules)
#include "tst_calcrules.moc"
