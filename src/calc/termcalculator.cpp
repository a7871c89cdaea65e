// SPDX-License-Identifier: GPL-3.0-or-later
#include "termcalculator.h"

#include "calcsteps.h"

namespace velmora {

namespace {

constexpr int classRows = 6;
constexpr Role termPoints{RoleKind::TermPoints, 0};
constexpr Role termHours{RoleKind::TermHours, 0};
constexpr Role termGpa{RoleKind::TermGpa, 0};

} // namespace

CalcResult TermCalculator::UpdateTerm(CalcBoxes &screen, const NumberText &numbers)
{
    using namespace calcsteps;

    // Row 1 incomplete: the input message, and no box changes.
    const CountedRows rows = countRows(screen, RoleKind::ClassGrade, RoleKind::ClassHours,
                                       classRows);
    if (rows.n == 0) {
        screen.showInputMessage();
        return {CalcOutcome::InputMessage, std::nullopt};
    }
    const int n = rows.n;

    // Every grade, then every hours text, is converted before the first write.
    Singles grades{};
    Singles hours{};
    if (auto failure = toSingles(numbers, rows.first, n, RoleKind::ClassGrade, grades))
        return finish(failure);
    if (auto failure = toSingles(numbers, rows.second, n, RoleKind::ClassHours, hours))
        return finish(failure);

    // Term points: the products summed in row order in double precision.
    // A product of two singles is exact in double.
    double points = double(grades[0]) * double(hours[0]);
    for (int i = 1; i < n; ++i)
        points += double(grades[i]) * double(hours[i]);
    if (auto failure = writeSum(screen, numbers, termPoints, points))
        return finish(failure);

    // Term hours: one row is written back as it was read.
    if (n == 1) {
        writeSingle(screen, numbers, termHours, hours[0]);
    } else {
        double hoursSum = hours[0];
        for (int i = 1; i < n; ++i)
            hoursSum += hours[i];
        if (auto failure = writeSum(screen, numbers, termHours, hoursSum))
            return finish(failure);
    }

    // Term GPA from the two totals as they now stand in their boxes.
    const QString hoursText = screen.text(termHours);
    const QString pointsText = screen.text(termPoints);
    return finish(writeRatio(screen, numbers, termPoints, pointsText, termHours, hoursText,
                             termGpa));
}

} // namespace velmora
