// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/gradeplan.h"

#include "calc/calcrules.h"
#include "calc/numbertext.h"
#include "report/decimaltext.h"
#include "report/figuresreport.h"
#include "store/graderecord.h"

#include <cmath>
#include <limits>
#include <optional>

namespace velmora {

namespace {

// Plans future terms by asking the screens' own rules rather than doing arithmetic. addTerm places
// a planned term after the report's counted terms and runs calculateTerm, then
// calculateCumulative, on it, so each answer is what the screens would show. planTarget checks its
// inputs and refuses when the record leaves nothing to plan from or a plan would pass the rules'
// largest figure. It then finds the least grade on a grid of 10^-decimals steps that reaches the
// target, by doubling and then a binary search. planAddedTerm reads GRADExHOURS classes into a
// term and reports it with the cumulative figures after it. planTermThenTarget stores that term
// into a copy of the figures and plans the target from the rebuilt report.
constexpr int termCount = GradeRecord::TermCount;
constexpr int classCount = GradeRecord::ClassCount;

// A highest grade above this (or a needed grade above it) is past any scale;
// it keeps the grid of grade steps within a 64-bit count.
constexpr double gradeCeiling = 1e6;

// The planned term's points, hours and G.P.A as the term rule wrote them, and the whole cumulative
// run over the counted terms plus this one.
struct PlannedTerm
{
    QString points;
    QString hours;
    QString gpa;
    CalcRun cumulative;
};

// The report's counted terms with `texts` as the term after them.
std::optional<PlannedTerm> addTerm(const FiguresReport &report, const TermTexts &texts,
                                   const NumberText &numbers, QString *why = nullptr)
{
    // A run with fewer than two writes lacks the term's points or hours, so there is no term to
    // add. The failure message is passed out only when the caller asks for a reason and the rule
    // reported a failure.
    const CalcRun term = calculateTerm(texts, numbers);
    if (term.writes.size() < 2) {
        if (why && term.failure)
            *why = failureMessage(*term.failure, numbers.decimalSeparator());
        return std::nullopt;
    }
    PlannedTerm planned;
    planned.points = term.writes[0].text;
    planned.hours = term.writes[1].text;
    // The term G.P.A is the third write. Where the rule writes none it stays empty.
    planned.gpa = term.writes.size() > 2 ? term.writes[2].text : QString();

    const int counted = report.countedTerms();
    CumulativeTexts all;
    // Terms 1..counted take their stored texts, and the planned term takes slot `counted`, the
    // next term. Callers run cannotPlan first, so counted is below termCount and that slot exists.
    for (int n = 1; n <= counted; ++n) {
        all.termPoints[n - 1] = report.figures().termPoints(n);
        all.termHours[n - 1] = report.figures().termHours(n);
    }
    all.termPoints[counted] = planned.points;
    all.termHours[counted] = planned.hours;
    planned.cumulative = calculateCumulative(all, numbers);
    return planned;
}

// Why a plan cannot start from the report, or nothing.
QString cannotPlan(const FiguresReport &report)
{
    // With all ten terms counted, there is no slot left for addTerm to fill.
    if (report.countedTerms() >= termCount)
        return QStringLiteral("All ten terms are counted: there is no term left to plan.");
    // Counted terms with no total hours mean the cumulative rule wrote nothing over them, so no
    // planned term could be added to them.
    if (report.countedTerms() > 0 && report.totalHours().isEmpty())
        return QStringLiteral("The counted terms do not add up (see the notes of \"show\"), so there is nothing to plan from.");
    return {};
}

// m steps of 10^-decimals as a text: 375 at two decimals is "3.75".
QString gridText(qint64 m, int decimals, QChar separator)
{
    // Leading zeros are padded so that a whole part always remains. For example, m = 5 at two
    // decimals pads to "005" and gives "0.05"; at 0 decimals m = 375 stays "375".
    QString digits = QString::number(m).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals == 0)
        return digits;
    return digits.left(digits.size() - decimals) + separator + digits.right(decimals);
}

QString roundedDifference(double a, double b, int decimals, const NumberText &numbers)
{
    // The difference is taken in double and written by DoubleToText, then rounded to `decimals`
    // places. It is empty where rounding gives nothing.
    return roundDecimalText(numbers.DoubleToText(a - b), decimals, numbers.decimalSeparator())
        .value_or(QString());
}

// The exact average shown beside the rounded-up one: to two places more
// than the grid, cut (never rounded up past it) and marked "…" where more
// digits follow; a figure in exponent form as it is.
QString shownExact(const QString &exact, int decimals, QChar separator)
{
    // A text with no separator, or in exponent form, is shown as it is.
    const qsizetype point = exact.indexOf(separator);
    if (point < 0 || exact.contains(QLatin1Char('E')))
        return exact;
    // Keep is the text up to the separator plus decimals + 2 digits. For example, "4.053333" at
    // two decimals keeps 6 characters and shows "4.0533…"; a text of 6 characters or fewer stays
    // whole.
    const qsizetype keep = point + 1 + decimals + 2;
    if (exact.size() <= keep)
        return exact;
    return exact.left(keep) + QChar(0x2026);
}

// Why the rules cannot work a plan over these hours out, or nothing: with 0
// and with the highest grade in every hour, the planned term and the
// cumulative G.P.A must both be figures.
QString beyondTheRules(const FiguresReport &report, const QString &hours, const QString &highestGrade,
                       const NumberText &numbers)
{
    // Only the two extreme grades are tried, 0 and the highest. Each runs the term rule alone,
    // then the cumulative rule over the counted terms plus this term.
    for (const QString &grade : {QStringLiteral("0"), highestGrade}) {
        TermTexts texts;
        texts.classGrades[0] = grade;
        texts.classHours[0] = hours;
        const CalcRun term = calculateTerm(texts, numbers);
        std::optional<CalcFailure> failure = term.failure;
        if (!failure) {
            const int counted = report.countedTerms();
            CumulativeTexts all;
            for (int n = 1; n <= counted; ++n) {
                all.termPoints[n - 1] = report.figures().termPoints(n);
                all.termHours[n - 1] = report.figures().termHours(n);
            }
            // writes.value gives an empty write where the term rule wrote none.
            all.termPoints[counted] = term.writes.value(0).text;
            all.termHours[counted] = term.writes.value(1).text;
            failure = calculateCumulative(all, numbers).failure;
        }
        // A NoRatio failure is not counted as beyond the rules; any other failure refuses the
        // plan.
        if (!failure || failure->reason == CalcFailure::Reason::NoRatio)
            continue;
        QString what;
        // The role of the failing figure picks the words that name it in the message.
        switch (failure->role.kind) {
        case RoleKind::TermPoints: what = QStringLiteral("points of the planned term"); break;
        case RoleKind::TermHours: what = QStringLiteral("hours of the planned term"); break;
        case RoleKind::TotalPoints: what = QStringLiteral("total points"); break;
        case RoleKind::TotalHours: what = QStringLiteral("total hours"); break;
        default: what = QStringLiteral("figures"); break;
        }
        return QStringLiteral("A plan over %1 hours cannot be worked out: with %2 grade points in every hour the "
                              "%3 would pass %4, the largest figure Velmora handles.")
            .arg(visibleText(hours), visibleText(grade), what,
                 numbers.SingleToText(std::numeric_limits<float>::max()));
    }
    return {};
}

// A class as a plan takes it, in the user's notation: "3.7x3".
QString example(QChar separator)
{
    return QStringLiteral("3") + separator + QStringLiteral("7x3");
}

} // namespace

TargetPlan planTarget(const FiguresReport &report, const QString &target, const QString &hours,
                      const QString &highestGrade, int decimals)
{
    TargetPlan plan;
    const NumberText numbers(report.decimalSeparator());
    const QChar separator = numbers.decimalSeparator();
    // The target and the highest grade are read in double and the hours in single precision.
    const std::optional<double> goal = numbers.TextToDouble(target);
    const std::optional<float> hourCount = numbers.TextToSingle(hours);
    const std::optional<double> highest = numbers.TextToDouble(highestGrade);
    if (!goal || *goal < 0) {
        plan.message = QStringLiteral("The target G.P.A \"%1\" is not a number of 0 or more.").arg(visibleText(target));
        return plan;
    }
    // The test is written as !(x > 0) so that it also rejects NaN, which fails every comparison;
    // the same holds for the highest grade below.
    if (!hourCount || !(*hourCount > 0)) {
        plan.message = QStringLiteral("The hours \"%1\" are not a number above 0.").arg(visibleText(hours));
        return plan;
    }
    if (!highest || !(*highest > 0) || *highest > gradeCeiling) {
        plan.message = QStringLiteral("The highest grade \"%1\" is not a number above 0 (and at most 1000000).")
                           .arg(visibleText(highestGrade));
        return plan;
    }
    // Decimals are kept to 0..15, the range roundedGpa takes, which also keeps the grid scale at
    // most 10^15.
    if (decimals < 0 || decimals > 15) {
        plan.message = QStringLiteral("The number of decimals must lie between 0 and 15.");
        return plan;
    }
    if (const QString why = cannotPlan(report); !why.isEmpty()) {
        plan.message = why;
        return plan;
    }
    // This check runs after cannotPlan, so addTerm's slot for the planned term exists here.
    if (const QString why = beyondTheRules(report, hours, highestGrade, numbers); !why.isEmpty()) {
        plan.message = why;
        return plan;
    }

    // The cumulative G.P.A with one class of `grade` over the hours, as the
    // rules give it; nothing when they give none.
    const auto cumulativeWith = [&](const QString &grade) -> std::optional<QString> {
        // The grade fills one class over all the planned hours. A cumulative run with fewer than
        // three writes gives no G.P.A, and so no answer.
        TermTexts texts;
        texts.classGrades[0] = grade;
        texts.classHours[0] = hours;
        const std::optional<PlannedTerm> planned = addTerm(report, texts, numbers);
        if (!planned || planned->cumulative.writes.size() < 3)
            return std::nullopt;
        return planned->cumulative.writes[2].text;
    };
    const auto reaches = [&](const std::optional<QString> &gpa) {
        // A G.P.A text that does not read as a number counts as -1, so it never reaches a goal,
        // which is 0 or more.
        return gpa && numbers.TextToDouble(*gpa).value_or(-1) >= *goal;
    };
    const QString shownGoal = visibleText(target);
    // The singular " hour" is used only when the hours read exactly 1.
    const QString shownHours = visibleText(hours)
        + (*hourCount == 1.0f ? QStringLiteral(" hour") : QStringLiteral(" hours"));
    const auto shown = [&](const QString &gpa) { return report.roundedGpa(gpa, decimals); };

    // If even a grade of 0 reaches the target, the needed grade is grid step 0: "0.00" at two
    // decimals.
    const std::optional<QString> withZero = cumulativeWith(QStringLiteral("0"));
    if (reaches(withZero)) {
        plan.outcome = TargetPlan::Outcome::AlreadyReached;
        plan.neededGrade = gridText(0, decimals, separator);
        plan.resultingGpa = *withZero;
        plan.message = QStringLiteral("Your cumulative G.P.A stays at %1 or above over the next %2 "
                                      "whatever your grades: even with 0 grade points it would be %3.")
                           .arg(shownGoal, shownHours, shown(*withZero));
        return plan;
    }

    // The least grade on the grid of 10^-decimals steps that reaches the
    // target. The cumulative G.P.A never falls as the grade rises, so a
    // binary search over the rules' own answers finds it; the estimate only
    // bounds the search.
    const double scale = std::pow(10.0, decimals);
    // Empty totals, as with no counted terms, count as 0.
    const double points = numbers.TextToDouble(report.totalPoints()).value_or(0);
    const double pastHours = numbers.TextToDouble(report.totalHours()).value_or(0);
    // The estimate is the grade that balances the totals. For example, a goal of 3.5 with 100
    // points over 30 past hours and 15 planned hours gives (3.5 × 45 − 100) / 15 = 3.8333.
    const double estimate = (*goal * (pastHours + *hourCount) - points) / *hourCount;
    plan.exactGrade = numbers.DoubleToText(estimate);
    // "4.06 (4.0533…)": the grade on the grid, then the exact one.
    const auto neededWords = [&] {
        // When the grid grade reads the same as the exact one, it is shown alone, with no
        // bracketed exact figure.
        if (numbers.TextToDouble(plan.neededGrade) == numbers.TextToDouble(plan.exactGrade))
            return plan.neededGrade;
        return QStringLiteral("%1 (%2)").arg(plan.neededGrade, shownExact(plan.exactGrade, decimals, separator));
    };
    // The test !(estimate <= ceiling) also catches NaN and infinity. The bound on estimate × scale
    // keeps grid counts under 2^53, where doubles still hold every integer exactly.
    if (!(estimate <= gradeCeiling) || estimate * scale > 9e15) {
        plan.outcome = TargetPlan::Outcome::Unreachable;
    } else {
        // Low starts at 0, which is known to fall short because withZero did not reach. High
        // starts one step above the estimate on the grid. For example, 3.8333 at two decimals
        // gives ceil(383.33) + 1 = 385, which is "3.85".
        qint64 low = 0;   // does not reach
        qint64 high = qint64(std::ceil(std::max(estimate, 0.0) * scale)) + 1;
        std::optional<QString> atHigh = cumulativeWith(gridText(high, decimals, separator));
        // While high falls short it becomes the new low and doubles, capped at gradeCeiling on the
        // grid, so low always stays a grade that falls short.
        while (!reaches(atHigh) && high < qint64(gradeCeiling * scale)) {
            low = high;
            high = std::min(high * 2, qint64(gradeCeiling * scale));
            atHigh = cumulativeWith(gridText(high, decimals, separator));
        }
        // If even the capped grade falls short, the needed grade stays empty.
        if (!reaches(atHigh)) {
            plan.outcome = TargetPlan::Outcome::Unreachable;
        } else {
            // Throughout the search, low falls short and high reaches. When they are one step
            // apart, high is the least grid grade that reaches the target.
            while (high - low > 1) {
                const qint64 middle = low + (high - low) / 2;
                const std::optional<QString> atMiddle = cumulativeWith(gridText(middle, decimals, separator));
                if (reaches(atMiddle)) {
                    high = middle;
                    atHigh = atMiddle;
                } else {
                    low = middle;
                }
            }
            plan.neededGrade = gridText(high, decimals, separator);
            plan.resultingGpa = *atHigh;
            // The plan is Reachable only if the highest grade also reaches the target. Otherwise
            // the least grade found lies above the highest, and the plan is Unreachable with that
            // grade still reported.
            const std::optional<QString> withHighest = cumulativeWith(highestGrade);
            plan.outcome = reaches(withHighest) ? TargetPlan::Outcome::Reachable
                                                : TargetPlan::Outcome::Unreachable;
        }
    }

    // The highest grade is shown rounded to `decimals`, or as typed where rounding gives nothing.
    const QString shownHighest = roundDecimalText(numbers.DoubleToText(*highest), decimals, separator)
                                     .value_or(visibleText(highestGrade));
    if (plan.outcome == TargetPlan::Outcome::Reachable) {
        plan.message = QStringLiteral("To reach a cumulative G.P.A of %1 you need an average of at least %2 grade "
                                      "points over the next %3; the cumulative G.P.A would then be %4.")
                           .arg(shownGoal, neededWords(), shownHours, shown(plan.resultingGpa));
        return plan;
    }

    // The best is the cumulative G.P.A with the highest grade in every hour. A missing best counts
    // as 0 when working out how far short the plan falls.
    const std::optional<QString> best = cumulativeWith(highestGrade);
    plan.bestGpa = best.value_or(QString());
    const double bestValue = best ? numbers.TextToDouble(*best).value_or(0) : 0;
    plan.shortBy = roundedDifference(*goal, bestValue, decimals, numbers);
    QString needed;
    // The needed grade is set only when the search found a grid grade that reaches the target;
    // otherwise the message says it would take far more than the highest.
    if (!plan.neededGrade.isEmpty()) {
        plan.aboveHighestBy =
            roundedDifference(numbers.TextToDouble(plan.neededGrade).value_or(0), *highest, decimals, numbers);
        needed = QStringLiteral("it would take an average of at least %1 grade points, %2 above the highest, %3")
                     .arg(neededWords(), plan.aboveHighestBy, shownHighest);
    } else {
        needed = QStringLiteral("it would take far more than the highest grade, %1").arg(shownHighest);
    }
    plan.message = QStringLiteral("A cumulative G.P.A of %1 cannot be reached over the next %2: %3. "
                                  "With %4 in every class it would be %5, %6 short.")
                       .arg(shownGoal, shownHours, needed, shownHighest, shown(plan.bestGpa), plan.shortBy);
    return plan;
}

AddedTermPlan planAddedTerm(const FiguresReport &report, const QStringList &classes, int decimals)
{
    AddedTermPlan plan;
    const NumberText numbers(report.decimalSeparator());
    // A term takes 1 to 6 classes.
    if (classes.isEmpty() || classes.size() > classCount) {
        plan.message = QStringLiteral("A term holds 1 to 6 classes, each written GRADExHOURS (such as %1).")
                           .arg(example(numbers.decimalSeparator()));
        return plan;
    }
    if (decimals < 0 || decimals > 15) {
        plan.message = QStringLiteral("The number of decimals must lie between 0 and 15.");
        return plan;
    }
    if (const QString why = cannotPlan(report); !why.isEmpty()) {
        plan.message = why;
        return plan;
    }

    TermTexts texts;
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const QString &item = classes[i];
        qsizetype cut = -1;
        // The item is split at its last x, X or ×. For example, "3.7x3" gives grade "3.7" and
        // hours "3".
        for (qsizetype j = item.size() - 1; j >= 0; --j) {
            const QChar c = item[j];
            if (c == QLatin1Char('x') || c == QLatin1Char('X') || c == QChar(0x00D7)) {
                cut = j;
                break;
            }
        }
        // No mark, or a mark in first place, leaves an empty grade; a mark in last place leaves
        // empty hours.
        if (cut <= 0 || cut == item.size() - 1) {
            plan.message = QStringLiteral("Class %1, \"%2\", is not written GRADExHOURS (such as %3).")
                               .arg(i + 1)
                               .arg(visibleText(item), example(numbers.decimalSeparator()));
            return plan;
        }
        // Class i fills row i + 1, so the classes take rows 1..n with no gap.
        texts.classGrades[i] = item.left(cut);
        texts.classHours[i] = item.mid(cut + 1);
    }

    QString why;
    const std::optional<PlannedTerm> planned = addTerm(report, texts, numbers, &why);
    if (!planned) {
        plan.message = why;
        return plan;
    }
    plan.termPoints = planned->points;
    plan.termHours = planned->hours;
    plan.termGpa = planned->gpa;
    const CalcRun &cumulative = planned->cumulative;
    // The cumulative texts are kept even when the run failed, empty where it wrote nothing.
    // plan.refused is cleared only after both runs succeed.
    plan.totalPoints = cumulative.writes.value(0).text;
    plan.totalHours = cumulative.writes.value(1).text;
    plan.cumulativeGpa = cumulative.writes.value(2).text;
    if (cumulative.failure) {
        plan.message = failureMessage(*cumulative.failure, numbers.decimalSeparator());
        return plan;
    }
    plan.refused = false;
    const auto shown = [&](const QString &gpa) {
        return gpa.isEmpty() ? QStringLiteral("none") : report.roundedGpa(gpa, decimals);
    };
    // The planned term's number is the one after the counted terms.
    plan.message = QStringLiteral("As term %1: term points %2, term hours %3, term G.P.A %4. "
                                  "Then total points %5, total hours %6, cumulative G.P.A %7.")
                       .arg(report.countedTerms() + 1)
                       .arg(plan.termPoints, plan.termHours, shown(plan.termGpa), plan.totalPoints,
                            plan.totalHours, shown(plan.cumulativeGpa));
    return plan;
}

TermThenTargetPlan planTermThenTarget(const FiguresReport &report, const QStringList &classes,
                                      const QString &target, const QString &hours,
                                      const QString &highestGrade, int decimals)
{
    TermThenTargetPlan plan;
    // A refused term refuses the whole plan with the term's own message.
    plan.term = planAddedTerm(report, classes, decimals);
    if (plan.term.refused) {
        plan.message = plan.term.message;
        return plan;
    }
    // The file as it would be with the planned term typed in after the
    // counted ones and updated on its screen: its classes, its points and
    // hours, and nothing after it that could start to count.
    const int planned = report.countedTerms() + 1;
    GradeFigures figures = report.figures();
    // Every term from the planned one on is emptied, classes included, so the rebuilt report
    // counts nothing stale after it. Only the planned term's points and hours are then set.
    for (int t = planned; t <= termCount; ++t) {
        figures.setText(GradeRecord::termPointsField(t), QString());
        figures.setText(GradeRecord::termHoursField(t), QString());
        for (int k = 1; k <= classCount; ++k) {
            figures.setText(GradeRecord::classGradeField(t, k), QString());
            figures.setText(GradeRecord::classHoursField(t, k), QString());
        }
    }
    figures.setText(GradeRecord::termPointsField(planned), plan.term.termPoints);
    figures.setText(GradeRecord::termHoursField(planned), plan.term.termHours);
    // The report is rebuilt with the Stored basis and no left-out fields, so planTarget reads the
    // planned term as a counted stored term.
    const FiguresReport after = FiguresReport::build(figures, report.decimalSeparator());
    plan.target = planTarget(after, target, hours, highestGrade, decimals);
    if (plan.target.outcome == TargetPlan::Outcome::Refused) {
        plan.message = QStringLiteral("After term %1: %2").arg(planned).arg(plan.target.message);
        return plan;
    }
    QString then = plan.target.message;
    // The target message's first letter is lower-cased so it continues the sentence after "After
    // term N, ".
    then[0] = then[0].toLower();
    plan.refused = false;
    plan.message = plan.term.message + QStringLiteral("\nAfter term %1, ").arg(planned) + then;
    return plan;
}

} // namespace velmora
