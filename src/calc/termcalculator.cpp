// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/termcalculator.h"

#include "calc/calcsteps.h"

namespace velmora {

namespace {

constexpr Role termPoints{RoleKind::TermPoints, 0};
constexpr Role termHours{RoleKind::TermHours, 0};
constexpr Role termGpa{RoleKind::TermGpa, 0};

} // namespace

CalcResult TermCalculator::UpdateTerm(CalcBoxes &screen, const NumberText &numbers)
{
    using namespace calcsteps;

    TermTexts texts;
    readRows(screen, RoleKind::ClassGrade, texts.classGrades, RoleKind::ClassHours,
             texts.classHours);
    texts.termPoints = screen.text(termPoints);
    texts.termHours = screen.text(termHours);
    texts.termGpa = screen.text(termGpa);

    // The totals are worked out from texts all read before any box is written.
    CalcRun run = termTotals(texts, numbers);
    // The message is shown before the writes are applied.
    if (run.outcome == CalcOutcome::InputMessage)
        screen.showInputMessage();
    applyWrites(screen, run.writes);
    // Only a run stopped at the Ratio step has its GPA worked out here; any other stop returns the
    // result as it stands.
    if (run.stoppedAt != CalcStep::Ratio)
        return run.result();

    // Term GPA from the two totals as they now stand in their boxes.
    const QString hoursText = screen.text(termHours);
    const QString pointsText = screen.text(termPoints);
    // finishRatio appends to run.writes, so only the writes after this count are applied; the
    // earlier ones are not applied twice.
    const qsizetype written = run.writes.size();
    finishRatio(run, numbers, termPoints, pointsText, termHours, hoursText, termGpa,
                texts.termGpa);
    applyWrites(screen, std::span(run.writes).subspan(written));
    return run.result();
}

} // namespace velmora
