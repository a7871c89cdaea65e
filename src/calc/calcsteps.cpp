// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calcsteps.h"

#include <cmath>

namespace velmora::calcsteps {

// Stops at the first row with an empty text: rows 1 and 2 complete, row 3 missing its hours and
// row 4 complete give 2, so row 4 is never counted. Zero means row 1 is incomplete.
int countRows(std::span<const QString> first, std::span<const QString> second)
{
    // The loop bounds come from `first` alone, so `second` must be at least as long.
    Q_ASSERT(first.size() == second.size());
    int n = 0;
    while (n < int(first.size()) && !NumberText::IsEmptyText(first[n])
           && !NumberText::IsEmptyText(second[n]))
        ++n;
    return n;
}

void readRows(const CalcBoxes &screen, RoleKind firstKind, std::span<QString> first,
              RoleKind secondKind, std::span<QString> second)
{
    Q_ASSERT(first.size() == second.size());
    for (int row = 1; row <= int(first.size()); ++row) {
        first[row - 1] = screen.text({firstKind, row});
        second[row - 1] = screen.text({secondKind, row});
        // The empty row's texts are stored before the break, so countRows sees that row and stops
        // at it.
        if (NumberText::IsEmptyText(first[row - 1]) || NumberText::IsEmptyText(second[row - 1]))
            break;
    }
}

void applyWrites(CalcBoxes &screen, std::span<const CalcWrite> writes)
{
    for (const CalcWrite &write : writes)
        screen.setText(write.role, write.text);
}

void finishRatio(CalcRun &run, const NumberText &numbers, Role pointsRole,
                 const QString &pointsText, Role hoursRole, const QString &hoursText,
                 Role ratioRole, const QString &keptRatio)
{
    // Only a run that stopped at Ratio, with both totals written, may be finished here.
    Q_ASSERT(run.outcome == CalcOutcome::Done && run.stoppedAt == CalcStep::Ratio);
    const auto fail = [&](CalcFailure failure) {
        run.outcome = CalcOutcome::Failed;
        run.failure = std::move(failure);
    };

    // The totals were written by SingleToText, so both read; a screen that
    // changed a text on its way into the box is still caught.
    const std::optional<double> points = numbers.TextToDouble(pointsText);
    if (!points)
        return fail({pointsRole, pointsText, CalcFailure::Reason::NotANumber});
    const std::optional<double> hours = numbers.TextToDouble(hoursText);
    if (!hours)
        return fail({hoursRole, hoursText, CalcFailure::Reason::NotANumber});

    // Hours of zero, or a quotient that is not finite: no ratio.
    const CalcFailure noRatio{ratioRole, keptRatio, CalcFailure::Reason::NoRatio};
    // Zero hours is refused before dividing, which also covers 0/0. Points large enough to
    // overflow the quotient are caught by the finiteness check below.
    if (*hours == 0.0)
        return fail(noRatio);
    const double ratio = *points / *hours;
    if (!std::isfinite(ratio))
        return fail(noRatio);
    // Only this path reaches Finished; the outcome stays Done.
    run.writes.append({ratioRole, numbers.DoubleToText(ratio)});
    run.stoppedAt = CalcStep::Finished;
}

} // namespace velmora::calcsteps
