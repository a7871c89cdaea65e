// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calcrules.h"

#include "calc/calcsteps.h"

#include <cmath>

namespace velmora {

namespace {

using Singles = std::array<float, calcsteps::maxRows>;

constexpr Role termPointsRole{RoleKind::TermPoints, 0};
constexpr Role termHoursRole{RoleKind::TermHours, 0};
constexpr Role termGpaRole{RoleKind::TermGpa, 0};
constexpr Role totalPointsRole{RoleKind::TotalPoints, 0};
constexpr Role totalHoursRole{RoleKind::TotalHours, 0};
constexpr Role cumulativeGpaRole{RoleKind::CumulativeGpa, 0};

// Halfway between the largest single and 2^128. A double below it in
// magnitude rounds to a finite single; at or above it (ties go to the even
// neighbour, 2^128) the rounding overflows. Exactly representable in double.
constexpr double singleOverflowBound = 0x1.ffffffp127;

// Ends a run short of its last write.
void fail(CalcRun &run, CalcStep step, CalcFailure failure)
{
    run.outcome = CalcOutcome::Failed;
    run.stoppedAt = step;
    run.failure = std::move(failure);
}

// Counts the rows; with row 1 incomplete the run ends with the input message.
bool counted(CalcRun &run, std::span<const QString> first, std::span<const QString> second)
{
    run.counted = calcsteps::countRows(first, second);
    if (run.counted > 0)
        return true;
    run.outcome = CalcOutcome::InputMessage;
    run.stoppedAt = CalcStep::FirstRow;
    return false;
}

// Converts texts[0..n) with TextToSingle in row order; the first text that
// is no number ends the run, naming {kind, row} and that text.
bool converted(CalcRun &run, const NumberText &numbers, std::span<const QString> texts,
               RoleKind kind, Singles &values)
{
    for (int i = 0; i < run.counted; ++i) {
        const std::optional<float> value = numbers.TextToSingle(texts[i]);
        if (!value) {
            fail(run, CalcStep::Conversion,
                 {{kind, i + 1}, texts[i], CalcFailure::Reason::NotANumber});
            return false;
        }
        values[i] = *value;
    }
    return true;
}

// Checks a finished sum, rounds it once to single precision and writes it.
// A sum that is not finite or that rounds past the largest single ends the
// run, the box keeping `kept`.
bool wroteSum(CalcRun &run, const NumberText &numbers, CalcStep step, Role role,
              const QString &kept, double sum)
{
    if (!std::isfinite(sum) || std::fabs(sum) >= singleOverflowBound) {
        fail(run, step, {role, kept, CalcFailure::Reason::OutOfRange});
        return false;
    }
    run.writes.append({role, numbers.SingleToText(static_cast<float>(sum))});
    return true;
}

// A result that is one input alone: no arithmetic, so no check.
void writeSingle(CalcRun &run, const NumberText &numbers, Role role, float value)
{
    run.writes.append({role, numbers.SingleToText(value)});
}

// One total over the counted rows: one row alone is written back as it was
// read; otherwise the sum in row order, in double precision, checked.
bool wroteTotal(CalcRun &run, const NumberText &numbers, CalcStep step, Role role,
                const QString &kept, const Singles &values)
{
    if (run.counted == 1) {
        writeSingle(run, numbers, role, values[0]);
        return true;
    }
    double sum = values[0];
    for (int i = 1; i < run.counted; ++i)
        sum += values[i];
    return wroteSum(run, numbers, step, role, kept, sum);
}

} // namespace

namespace calcsteps {

CalcRun termTotals(const TermTexts &texts, const NumberText &numbers)
{
    CalcRun run;
    if (!counted(run, texts.classGrades, texts.classHours))
        return run;

    // Every grade, then every hours text, is converted before the first write.
    Singles grades{};
    Singles hours{};
    if (!converted(run, numbers, texts.classGrades, RoleKind::ClassGrade, grades)
        || !converted(run, numbers, texts.classHours, RoleKind::ClassHours, hours))
        return run;

    // Term points: the products summed in row order in double precision,
    // checked even for one row. A product of two singles is exact in double.
    double points = double(grades[0]) * double(hours[0]);
    for (int i = 1; i < run.counted; ++i)
        points += double(grades[i]) * double(hours[i]);
    if (!wroteSum(run, numbers, CalcStep::Points, termPointsRole, texts.termPoints, points))
        return run;

    // Term hours: one row is written back as it was read.
    if (!wroteTotal(run, numbers, CalcStep::Hours, termHoursRole, texts.termHours, hours))
        return run;

    run.stoppedAt = CalcStep::Ratio;
    return run;
}

CalcRun cumulativeTotals(const CumulativeTexts &texts, const NumberText &numbers)
{
    CalcRun run;
    if (!counted(run, texts.termPoints, texts.termHours))
        return run;

    // Every points text, then every hours text, is converted before the first write.
    Singles points{};
    Singles hours{};
    if (!converted(run, numbers, texts.termPoints, RoleKind::TermPoints, points)
        || !converted(run, numbers, texts.termHours, RoleKind::TermHours, hours))
        return run;

    // Term 1 alone is written back as it was read, for both totals.
    if (!wroteTotal(run, numbers, CalcStep::Points, totalPointsRole, texts.totalPoints, points)
        || !wroteTotal(run, numbers, CalcStep::Hours, totalHoursRole, texts.totalHours, hours))
        return run;

    run.stoppedAt = CalcStep::Ratio;
    return run;
}

} // namespace calcsteps

// The ratio divides the totals as written, at most 7 significant digits
// each, not the unrounded sums: the texts of the writes just made.

CalcRun calculateTerm(const TermTexts &texts, const NumberText &numbers)
{
    CalcRun run = calcsteps::termTotals(texts, numbers);
    if (run.stoppedAt == CalcStep::Ratio) {
        const QString pointsText = run.writes[0].text;
        const QString hoursText = run.writes[1].text;
        calcsteps::finishRatio(run, numbers, termPointsRole, pointsText, termHoursRole,
                               hoursText, termGpaRole, texts.termGpa);
    }
    return run;
}

CalcRun calculateCumulative(const CumulativeTexts &texts, const NumberText &numbers)
{
    CalcRun run = calcsteps::cumulativeTotals(texts, numbers);
    if (run.stoppedAt == CalcStep::Ratio) {
        const QString pointsText = run.writes[0].text;
        const QString hoursText = run.writes[1].text;
        calcsteps::finishRatio(run, numbers, totalPointsRole, pointsText, totalHoursRole,
                               hoursText, cumulativeGpaRole, texts.cumulativeGpa);
    }
    return run;
}

} // namespace velmora
