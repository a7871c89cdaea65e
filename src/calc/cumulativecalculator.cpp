// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/cumulativecalculator.h"

#include "calc/calcsteps.h"

namespace velmora {

namespace {

constexpr Role totalPoints{RoleKind::TotalPoints, 0};
constexpr Role totalHours{RoleKind::TotalHours, 0};
constexpr Role cumulativeGpa{RoleKind::CumulativeGpa, 0};

} // namespace

CalcResult CumulativeCalculator::UpdateCumulative(CalcBoxes &screen, const NumberText &numbers)
{
    using namespace calcsteps;

    CumulativeTexts texts;
    readRows(screen, RoleKind::TermPoints, texts.termPoints, RoleKind::TermHours,
             texts.termHours);
    // The result boxes are read before any write, so a failed check can report the text that box
    // keeps.
    texts.totalPoints = screen.text(totalPoints);
    texts.totalHours = screen.text(totalHours);
    texts.cumulativeGpa = screen.text(cumulativeGpa);

    CalcRun run = cumulativeTotals(texts, numbers);
    // An InputMessage run carries no writes, so the applyWrites call after it changes nothing.
    if (run.outcome == CalcOutcome::InputMessage)
        screen.showInputMessage();
    applyWrites(screen, run.writes);
    // A failure at Hours still leaves total points written by the call above.
    if (run.stoppedAt != CalcStep::Ratio)
        return run.result();

    // Cumulative GPA from the two totals as they now stand in their boxes.
    const QString pointsText = screen.text(totalPoints);
    const QString hoursText = screen.text(totalHours);
    // Remembering how many writes exist lets only the GPA write be applied, leaving the totals as
    // they stand. The subspan is empty when finishRatio fails.
    const qsizetype written = run.writes.size();
    finishRatio(run, numbers, totalPoints, pointsText, totalHours, hoursText, cumulativeGpa,
                texts.cumulativeGpa);
    applyWrites(screen, std::span(run.writes).subspan(written));
    return run.result();
}

} // namespace velmora
