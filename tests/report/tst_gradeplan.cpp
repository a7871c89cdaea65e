// SPDX-License-Identifier: GPL-3.0-or-later
// What-if answers against figures worked out by hand from the rules.

#include "figuresfixtures.h"
#include "report/figuresreport.h"
#include "report/gradeplan.h"

#include <QtTest>

#include <cmath>

using namespace velmora;
using namespace velmora::testing;

// Registers GradeFigures with Qt's meta-type system so QTest::addColumn and QFETCH can carry it as
// a data column; the next line does the same for Outcome.
Q_DECLARE_METATYPE(velmora::GradeFigures)
Q_DECLARE_METATYPE(velmora::TargetPlan::Outcome)

namespace {

using Outcome = TargetPlan::Outcome;

// Ten terms of 4 x 3: 12 over 3 each.
GradeFigures tenTerms()
{
    // Every term is one class of grade 4 over 3 hours, stored as 12 points over 3 hours.
    // tenTerms() fills all ten terms, so the planners have no term left to plan.
    GradeFigures figures;
    for (int t = 1; t <= 10; ++t)
        setTerm(figures, t, "12", "3", {{"4", "3"}});
    // The totals are the sums of the ten terms, 10 x 12 = 120 and 10 x 3 = 30, so the stored
    // record agrees with its terms.
    setTotals(figures, "120", "30");
    return figures;
}

} // namespace

// Each test slot is paired with a _data slot that fills a table of rows. QTest runs the slot once
// per row, and QFETCH or QTEST read that row's columns by name.
class tst_GradePlan : public QObject
{
    Q_OBJECT

private slots:
    // planTarget: the average grade needed over the next hours to reach a goal, checked for each
    // of its outcomes.
    void target_data();
    void target();
    void targetRefused_data();
    void targetRefused();
    // planAddedTerm: the term and cumulative figures after a term of GRADExHOURS classes is added.
    void addedTerm_data();
    void addedTerm();
    void addedTermRefused_data();
    void addedTermRefused();
    // planTermThenTarget chains the two: a term is added first, then the average needed after it.
    void termThenTarget_data();
    void termThenTarget();
};

// Three terms give 66.84 points over 20 hours. Over 15 more hours a grade g
// gives (66.84 + 15 g) / 35:
//   3.5: g >= (122.5 - 66.84) / 15 = 3.7107, so 3.72 (3.71 gives 122.49 / 35 = 3.4997);
//        with 3.72, 122.64 / 35 = 3.504
//   3.9: g >= (136.5 - 66.84) / 15 = 4.644, so 4.65 (4.64 gives 136.44 / 35 = 3.8983);
//        with 4 in every class 126.84 / 35 = 3.624, 3.9 - 3.624 = 0.276 short
//   3 over 1 hour: even 0 gives 66.84 / 21 = 3.18285714285714
void tst_GradePlan::target_data()
{
    // The columns must come in the same order as the values given to each newRow. The goal, hours
    // and highest grade are passed as text, as the user types them.
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("highest");
    // decimals sets the places of the grid that the needed grade is rounded up to. With 0, the
    // exact 3.7107 rises to 4.
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("needed");
    QTest::addColumn<QString>("resulting");
    QTest::addColumn<QString>("message");

    const GradeFigures three = threeTerms();
    // resulting keeps full precision, 122.64 / 35 = 3.504, while the message rounds it to the
    // decimals asked for, 3.50.
    QTest::newRow("reachable") << three << QChar('.') << "3.5" << "15" << "4" << 2 << Outcome::Reachable
        << "3.72" << "3.504"
        << "To reach a cumulative G.P.A of 3.5 you need an average of at least 3.72 (3.7106…) grade points over the "
           "next 15 hours; "
           "the cumulative G.P.A would then be 3.50.";
    // With whole grades, 4 is needed, and 126.84 / 35 = 3.624 is shown with 0 places as 4.
    QTest::newRow("reachable, whole grades") << three << QChar('.') << "3.5" << "15" << "4" << 0 << Outcome::Reachable
        << "4" << "3.624"
        << "To reach a cumulative G.P.A of 3.5 you need an average of at least 4 (3.71…) grade points over the next "
           "15 hours; "
           "the cumulative G.P.A would then be 4.";
    // 4.65 is above the highest grade of 4, so the goal is Unreachable. resulting is still worked
    // out with the needed grade: (66.84 + 15 x 4.65) / 35 = 136.59 / 35 = 3.90257142857143.
    QTest::newRow("unreachable") << three << QChar('.') << "3.9" << "15" << "4" << 2 << Outcome::Unreachable
        << "4.65" << "3.90257142857143"
        << "A cumulative G.P.A of 3.9 cannot be reached over the next 15 hours: it would take an average of "
           "at least 4.65 (4.644) grade points, 0.65 above the highest, 4.00. With 4.00 in every class it would be 3.62, 0.28 short.";
    // The same goal with a highest grade of 5 turns Reachable. Only the scale changes the outcome,
    // not the needed grade.
    QTest::newRow("reachable under a higher scale") << three << QChar('.') << "3.9" << "15" << "5" << 2
        << Outcome::Reachable << "4.65" << "3.90257142857143"
        << "To reach a cumulative G.P.A of 3.9 you need an average of at least 4.65 (4.644) grade points over the "
           "next 15 hours; "
           "the cumulative G.P.A would then be 3.90.";
    // Even a grade of 0 over 1 hour keeps 66.84 / 21 = 3.18 at or above 3. needed is then 0.00,
    // and no exact average is given.
    QTest::newRow("already reached") << three << QChar('.') << "3" << "1" << "4" << 2 << Outcome::AlreadyReached
        << "0.00" << "3.18285714285714"
        << "Your cumulative G.P.A stays at 3 or above over the next 1 hour whatever your grades: "
           "even with 0 grade points it would be 3.18.";
    // No terms yet: the planned term is term 1 and its G.P.A the cumulative one.
    QTest::newRow("no terms yet") << GradeFigures() << QChar('.') << "3.5" << "15" << "4" << 2 << Outcome::Reachable
        << "3.50" << "3.5"
        << "To reach a cumulative G.P.A of 3.5 you need an average of at least 3.50 grade points over the next "
           "15 hours; "
           "the cumulative G.P.A would then be 3.50.";
    // 10 points over 5 hours, then 15 more: (3.54 x 20 - 10) / 15 =
    // 4.05333...; 4.05 gives 70.75 / 20 = 3.5375, 4.06 gives 70.9 / 20 = 3.545.
    GradeFigures two;
    // One class of grade 2 over 5 hours: 10 points over 5 hours, with totals that agree.
    setTerm(two, 1, "10", "5", {{"2", "5"}});
    setTotals(two, "10", "5");
    // The grid value is the smallest step that reaches the goal. 4.05 gives 3.5375, below 3.54, so
    // it rises to 4.06.
    QTest::newRow("exact and rounded up") << two << QChar('.') << "3.54" << "15" << "5" << 2 << Outcome::Reachable
        << "4.06" << "3.545"
        << QString::fromUtf8("To reach a cumulative G.P.A of 3.54 you need an average of at least 4.06 (4.0533\u2026) "
                             "grade points over the next 15 hours; the cumulative G.P.A would then be 3.55.");
    // 4.0534 x 15 = 60.801, and 10 + 60.801 in single precision, as the
    // rules add, is 70.80099: 70.80099 / 20 = 3.5400495.
    QTest::newRow("exact and rounded up, four places") << two << QChar('.') << "3.54" << "15" << "5" << 4
        << Outcome::Reachable << "4.0534" << "3.5400495"
        << QString::fromUtf8("To reach a cumulative G.P.A of 3.54 you need an average of at least 4.0534 "
                             "(4.053333\u2026) grade points over the next 15 hours; the cumulative G.P.A would "
                             "then be 3.5400.");
    // With no terms, the needed average is the goal itself, 3.25. On a one-place grid, 3.2 falls
    // short, so 3,3 is needed. Every number is read and written with the comma.
    QTest::newRow("comma separator") << GradeFigures() << QChar(',') << "3,25" << "4" << "4" << 1 << Outcome::Reachable
        << "3,3" << "3,3"
        << "To reach a cumulative G.P.A of 3,25 you need an average of at least 3,3 (3,25) grade points over the "
           "next 4 hours; "
           "the cumulative G.P.A would then be 3,3.";
}

// The report is built with the row's separator, so planTarget reads and writes numbers in that
// notation. decimals is passed here, unlike in the refused cases.
void tst_GradePlan::target()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(QString, goal);
    QFETCH(QString, hours);
    QFETCH(QString, highest);
    QFETCH(int, decimals);
    const TargetPlan plan = planTarget(FiguresReport::build(figures, separator), goal, hours, highest, decimals);
    QTEST(plan.message, "message");
    QTEST(plan.outcome, "outcome");
    QTEST(plan.neededGrade, "needed");
    QTEST(plan.resultingGpa, "resulting");
    // The exact average lies at or below the grade on the grid, within a step.
    if (plan.outcome == Outcome::AlreadyReached) {
        QVERIFY(plan.exactGrade.isEmpty());
        return;
    }
    const NumberText numbers(separator);
    // The texts are parsed with the report's separator, so "3,3" reads as 3.3.
    const double needed = numbers.TextToDouble(plan.neededGrade).value_or(-1);
    const double exact = numbers.TextToDouble(plan.exactGrade).value_or(-1);
    // The exact average must not lie above the grid value, allowing 1e-12 for binary rounding, and
    // must be less than one grid step below it. For example, 4.0533 against 4.06 with 2 places is
    // 0.0067 below, under 0.01.
    QVERIFY2(exact <= needed + 1e-12 && needed - exact < std::pow(10.0, -decimals) + 1e-12,
             qPrintable(plan.exactGrade + QStringLiteral(" against ") + plan.neededGrade));
}

// Every refused row is built with "." as the separator, so no separator or decimals column is
// needed.
void tst_GradePlan::targetRefused_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("highest");
    QTest::addColumn<QString>("message");

    const GradeFigures three = threeTerms();
    // A goal must be a number of 0 or more. Both a word and a negative value give the same
    // message.
    QTest::newRow("goal no number") << three << "abc" << "15" << "4"
                                    << "The target G.P.A \"abc\" is not a number of 0 or more.";
    QTest::newRow("negative goal") << three << "-1" << "15" << "4"
                                   << "The target G.P.A \"-1\" is not a number of 0 or more.";
    // The hours must be above 0, and an empty text is refused with the same message as a zero.
    QTest::newRow("hours of zero") << three << "3.5" << "0" << "4" << "The hours \"0\" are not a number above 0.";
    QTest::newRow("hours empty") << three << "3.5" << "" << "4" << "The hours \"\" are not a number above 0.";
    QTest::newRow("highest of zero") << three << "3.5" << "15" << "0"
                                     << "The highest grade \"0\" is not a number above 0 (and at most 1000000).";
    // With all ten terms counted, the target cannot be planned.
    QTest::newRow("no term left") << tenTerms() << "3.5" << "15" << "4"
                                  << "All ten terms are counted: there is no term left to plan.";
    GradeFigures broken;
    // A term whose points are "x" makes the counted terms fail to add up, so there is no base to
    // plan from.
    setTerm(broken, 1, "x", "3");
    QTest::newRow("counted term no number") << broken << "3.5" << "15" << "4"
        << "The counted terms do not add up (see the notes of \"show\"), so there is nothing to plan from.";
    // 4 x 8.6E37 = 3.44E38 passes the largest single, 3.402823E+38.
    QTest::newRow("hours past what the points can hold") << three << "3.5" << "8.6e37" << "4"
        << "A plan over 8.6e37 hours cannot be worked out: with 4 grade points in every hour the points of the "
           "planned term would pass 3.402823E+38, the largest figure Velmora handles.";
    // 3E38 stored, then 0.5 x 1.5E38 = 7.5E37 more: 3.75E38 in all.
    GradeFigures large;
    // A single term holds 3E38 points over 1 hour. The planned term's own 0.5 x 1.5E38 = 7.5E37
    // points fit, but the totals pass the limit. This message names the total points, where the
    // row above names the planned term.
    setTerm(large, 1, "3E38", "1");
    QTest::newRow("totals past what they can hold") << large << "3" << "1.5E38" << "0.5"
        << "A plan over 1.5E38 hours cannot be worked out: with 0.5 grade points in every hour the total points "
           "would pass 3.402823E+38, the largest figure Velmora handles.";
}

void tst_GradePlan::targetRefused()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QString, goal);
    QFETCH(QString, hours);
    QFETCH(QString, highest);
    // No decimals argument is given, so the planner's default is used. A refused plan must leave
    // neededGrade empty.
    const TargetPlan plan = planTarget(FiguresReport::build(figures, QChar('.')), goal, hours, highest);
    QCOMPARE(plan.outcome, Outcome::Refused);
    QTEST(plan.message, "message");
    QVERIFY(plan.neededGrade.isEmpty());
}

// Three terms (66.84 over 20) and a term of 4 x 3 and 3.7 x 4: 12 + 14.8 =
// 26.8 over 7, G.P.A 3.82857142857143; then 93.64 over 27, 3.46814814814815.
void tst_GradePlan::addedTerm_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QStringList>("classes");
    // The comment on this column lists the order in which addedTerm compares the plan's six text
    // fields.
    QTest::addColumn<QStringList>("texts");   // term points, hours, G.P.A; totals and cumulative G.P.A
    QTest::addColumn<QString>("message");

    // Grades may carry places, as in "4.0x3". Rows below also accept "X" and "×" between the grade
    // and the hours.
    QTest::newRow("after three terms") << threeTerms() << QChar('.') << QStringList{"4.0x3", "3.7x4"}
        << QStringList{"26.8", "7", "3.82857142857143", "93.64", "27", "3.46814814814815"}
        << "As term 4: term points 26.8, term hours 7, term G.P.A 3.83. "
           "Then total points 93.64, total hours 27, cumulative G.P.A 3.47.";
    QTest::newRow("as the first term") << GradeFigures() << QChar('.') << QStringList{"4X3"}
        << QStringList{"12", "3", "4", "12", "3", "4"}
        << "As term 1: term points 12, term hours 3, term G.P.A 4.00. "
           "Then total points 12, total hours 3, cumulative G.P.A 4.00.";
    // Counted terms are 1 and 2 as stored (12 / 3 and 10 / 4), whatever
    // follows: 3 x 3 = 9 over 3, then 31 over 10 = 3.1.
    QTest::newRow("after the counted terms only") << everyNote() << QChar('.') << QStringList{QString::fromUtf8("3\u00D73")}
        << QStringList{"9", "3", "3", "31", "10", "3.1"}
        << "As term 3: term points 9, term hours 3, term G.P.A 3.00. "
           "Then total points 31, total hours 10, cumulative G.P.A 3.10.";
    // A term of 0 hours has no G.P.A of its own; the cumulative stays 3.342.
    QTest::newRow("term of no hours") << threeTerms() << QChar('.') << QStringList{"4x0"}
        << QStringList{"0", "0", "", "66.84", "20", "3.342"}
        << "As term 4: term points 0, term hours 0, term G.P.A none. "
           "Then total points 66.84, total hours 20, cumulative G.P.A 3.34.";
    // 3.7 x 4 + 3 x 2 = 14.8 + 6 = 20.8 over 6, or 3.46666666666667, read and written with the
    // comma.
    QTest::newRow("comma separator") << GradeFigures() << QChar(',') << QStringList{"3,7x4", "3x2"}
        << QStringList{"20,8", "6", "3,46666666666667", "20,8", "6", "3,46666666666667"}
        << "As term 1: term points 20,8, term hours 6, term G.P.A 3,47. "
           "Then total points 20,8, total hours 6, cumulative G.P.A 3,47.";
}

void tst_GradePlan::addedTerm()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(QStringList, classes);
    QFETCH(QStringList, texts);
    // The plan's numbers follow the separator the report was built with, as the comma row shows.
    const AddedTermPlan plan = planAddedTerm(FiguresReport::build(figures, separator), classes);
    QTEST(plan.message, "message");
    QVERIFY(!plan.refused);
    QCOMPARE((QStringList{plan.termPoints, plan.termHours, plan.termGpa, plan.totalPoints,
                          plan.totalHours, plan.cumulativeGpa}),
             texts);
}

void tst_GradePlan::addedTermRefused_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QString>("message");

    // Zero classes and seven classes give the same message: a term holds 1 to 6 classes.
    QTest::newRow("no classes") << GradeFigures() << QStringList()
                                << "A term holds 1 to 6 classes, each written GRADExHOURS (such as 3.7x3).";
    QTest::newRow("seven classes") << GradeFigures() << QStringList(7, QStringLiteral("4x3"))
                                   << "A term holds 1 to 6 classes, each written GRADExHOURS (such as 3.7x3).";
    // A class without its x and hours is refused by its position and text. So is an x with nothing
    // after it.
    QTest::newRow("no hours") << GradeFigures() << QStringList{"4x3", "4.0"}
                              << "Class 2, \"4.0\", is not written GRADExHOURS (such as 3.7x3).";
    QTest::newRow("nothing after x") << GradeFigures() << QStringList{"4x"}
                                     << "Class 1, \"4x\", is not written GRADExHOURS (such as 3.7x3).";
    // The grade message names the decimal separator in use, here ".".
    QTest::newRow("grade no number") << GradeFigures() << QStringList{"4x3", "ax3"}
                                     << QString::fromUtf8("The grade of class 2 is not a number: \u201Ca\u201D.\n"
                                                          "Type a number such as 3.67 (use \u201C.\u201D as the decimal separator).");
    // As the only term, a class of 0 hours leaves the total hours at 0, so it is refused. After
    // three terms, the same "4x0" is accepted with no term G.P.A.
    QTest::newRow("no hours at all") << GradeFigures() << QStringList{"4x0"}
                                     << "The cumulative G.P.A cannot be worked out because the total hours are 0.";
    QTest::newRow("no term left") << tenTerms() << QStringList{"4x3"}
                                  << "All ten terms are counted: there is no term left to plan.";
}

void tst_GradePlan::addedTermRefused()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QStringList, classes);
    // Every refused row is built with "." as the separator. Only the refused flag and the message
    // are checked.
    const AddedTermPlan plan = planAddedTerm(FiguresReport::build(figures, QChar('.')), classes);
    QVERIFY(plan.refused);
    QTEST(plan.message, "message");
}

// A term added, then the average still needed over the hours after it.
// Three terms and 4 x 3, 3.7 x 4 give 93.64 over 27 (as in addedTerm):
//   3.5 over 15 more: (147 - 93.64) / 15 = 3.557333..., so 3.56
//     (3.55 gives 146.89 / 42 = 3.4974); with 3.56, 147.04 / 42 = 3.50095238095238
//   3 over 3 more: even 0 gives 93.64 / 30 = 3.12133333333333
void tst_GradePlan::termThenTarget_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QStringList>("classes");
    QTest::addColumn<QString>("goal");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");

    // Each message that is not refused starts with the added-term message and a line break. The
    // target part follows, opening with "After term N".
    const QString added = QStringLiteral("As term 4: term points 26.8, term hours 7, term G.P.A 3.83. "
                                         "Then total points 93.64, total hours 27, cumulative G.P.A 3.47.\n");
    // (147 - 93.64) / 15 = 3.5573 rounds up to 3.56. 3.55 gives 3.4974, which falls short of 3.5.
    QTest::newRow("reachable") << threeTerms() << QStringList{"4x3", "3.7x4"} << "3.5" << "15" << false
        << added + QString::fromUtf8("After term 4, to reach a cumulative G.P.A of 3.5 you need an average of at "
                                     "least 3.56 (3.5573\u2026) grade points over the next 15 hours; the cumulative "
                                     "G.P.A would then be 3.50.");
    QTest::newRow("already reached") << threeTerms() << QStringList{"4x3", "3.7x4"} << "3" << "3" << false
        << added + "After term 4, your cumulative G.P.A stays at 3 or above over the next 3 hours whatever your "
                   "grades: even with 0 grade points it would be 3.12.";
    // The terms after the counted ones never start to count: everyNote's
    // term 4 (30 / 10) stays out. Counted 12 / 3 and 10 / 4, then 3 x 3:
    // 31 over 10; 3.2 over 10 more: (64 - 31) / 10 = 3.3.
    QTest::newRow("after the counted terms only") << everyNote() << QStringList{"3x3"} << "3.2" << "10" << false
        << "As term 3: term points 9, term hours 3, term G.P.A 3.00. "
           "Then total points 31, total hours 10, cumulative G.P.A 3.10.\n"
           "After term 3, to reach a cumulative G.P.A of 3.2 you need an average of at least 3.30 grade points "
           "over the next 10 hours; the cumulative G.P.A would then be 3.20.";
    // With nine terms, the added term becomes term 10. It is accepted, but the target after it is
    // refused with an "After term 10:" prefix.
    GradeFigures nine;
    for (int t = 1; t <= 9; ++t)
        setTerm(nine, t, "12", "3", {{"4", "3"}});
    QTest::newRow("no term left after it") << nine << QStringList{"4x3"} << "3.5" << "15" << true
        << "After term 10: All ten terms are counted: there is no term left to plan.";
    // A class without hours refuses the term itself. The message has no "After term" prefix, so
    // the target step is not reached.
    QTest::newRow("the term refused") << threeTerms() << QStringList{"4"} << "3.5" << "15" << true
        << "Class 1, \"4\", is not written GRADExHOURS (such as 3.7x3).";
    // Here the term is accepted but the target is refused. The message then holds only the prefix
    // and the target's reason, without the added-term line.
    QTest::newRow("the target refused") << threeTerms() << QStringList{"4x3"} << "3.5" << "0" << true
        << "After term 4: The hours \"0\" are not a number above 0.";
}

void tst_GradePlan::termThenTarget()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QStringList, classes);
    QFETCH(QString, goal);
    QFETCH(QString, hours);
    // No highest grade is passed, so the planner's default applies.
    const TermThenTargetPlan plan = planTermThenTarget(FiguresReport::build(figures, QChar('.')), classes, goal, hours);
    QTEST(plan.refused, "refused");
    QTEST(plan.message, "message");
}

// Generates a main that runs the test slots without constructing a QApplication.
QTEST_APPLESS_MAIN(tst_GradePlan)
#include "tst_gradeplan.moc"
