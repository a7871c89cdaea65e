// SPDX-License-Identifier: GPL-3.0-or-later
#include "cumulativecalculator.h"

#include "calcsteps.h"

namespace velmora {

namespace {

constexpr int terms = 10;
constexpr Role totalPoints{RoleKind::TotalPoints, 0};
constexpr Role totalHours{RoleKind::TotalHours, 0};
constexpr Role cumulativeGpa{RoleKind::CumulativeGpa, 0};

// One total over the counted terms: term 1 alone is written back as it was
// read; otherwise the sum in term order, in double precision, checked.
std::optional<CalcFailure> writeTotal(CalcBoxes &screen, const NumberText &numbers, Role role,
                                      const calcsteps::Singles &values, int n)
{
    if (n == 1) {
        calcsteps::writeSingle(screen, numbers, role, values[0]);
        return std::nullopt;
    }
    double sum = values[0];
    for (int i = 1; i < n; ++i)
        sum += values[i];
    return calcsteps::writeSum(screen, numbers, role, sum);
}

} // namespace

CalcResult CumulativeCalculator::UpdateCumulative(CalcBoxes &screen, const NumberText &numbers)
{
    using namespace calcsteps;

    // Term 1 incomplete: the input message, and no box changes.
    const CountedRows counted = countRows(screen, RoleKind::TermPoints, RoleKind::TermHours,
                                          terms);
    if (counted.n == 0) {
        screen.showInputMessage();
        return {CalcOutcome::InputMessage, std::nullopt};
    }
    const int n = counted.n;

    // Every points text, then every hours text, is converted before the first write.
    Singles points{};
    Singles hours{};
    if (auto failure = toSingles(numbers, counted.first, n, RoleKind::TermPoints, points))
        return finish(failure);
    if (auto failure = toSingles(numbers, counted.second, n, RoleKind::TermHours, hours))
        return finish(failure);

    if (auto failure = writeTotal(screen, numbers, totalPoints, points, n))
        return finish(failure);
    if (auto failure = writeTotal(screen, numbers, totalHours, hours, n))
        return finish(failure);

    // Cumulative GPA from the two totals as they now stand in their boxes.
    const QString pointsText = screen.text(totalPoints);
    const QString hoursText = screen.text(totalHours);
    return finish(writeRatio(screen, numbers, totalPoints, pointsText, totalHours, hoursText,
                             cumulativeGpa));
}

} // namespace velmora
