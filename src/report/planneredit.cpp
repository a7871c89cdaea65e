// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/planneredit.h"

#include "calc/calcrules.h"
#include "store/graderecord.h"

namespace velmora {

GradeFigures applyClassTexts(const GradeFigures &figures, int term, int classRow, const ClassTexts &texts,
                             const NumberText &numbers)
{
    std::array<ClassTexts, 6> rows;
    for (int k = 1; k <= 6; ++k)
        rows[size_t(k - 1)] = {figures.classGrade(term, k), figures.classHours(term, k)};
    rows[size_t(classRow - 1)] = texts;
    return applyTermTexts(figures, term, rows, numbers);
}

GradeFigures applyTermTexts(const GradeFigures &figures, int term, const std::array<ClassTexts, 6> &rows,
                            const NumberText &numbers)
{
    GradeFigures stored = figures;

    // The term screen: its boxes hold the stored texts and what was typed;
    // its G.P.A box is empty on a screen just opened.
    TermTexts termTexts;
    for (int k = 1; k <= 6; ++k) {
        const ClassTexts &row = rows[size_t(k - 1)];
        stored.setText(GradeRecord::classGradeField(term, k), row.grade);
        stored.setText(GradeRecord::classHoursField(term, k), row.hours);
        termTexts.classGrades[size_t(k - 1)] = row.grade;
        termTexts.classHours[size_t(k - 1)] = row.hours;
    }
    termTexts.termPoints = stored.termPoints(term);
    termTexts.termHours = stored.termHours(term);
    for (const CalcWrite &write : calculateTerm(termTexts, numbers).writes) {
        if (write.role.kind == RoleKind::TermPoints)
            stored.setText(GradeRecord::termPointsField(term), write.text);
        else if (write.role.kind == RoleKind::TermHours)
            stored.setText(GradeRecord::termHoursField(term), write.text);
    }

    // The main screen: its boxes hold the stored term figures and totals.
    CumulativeTexts cumulative;
    for (int t = 1; t <= 10; ++t) {
        cumulative.termPoints[size_t(t - 1)] = stored.termPoints(t);
        cumulative.termHours[size_t(t - 1)] = stored.termHours(t);
    }
    cumulative.totalPoints = stored.totalPoints();
    cumulative.totalHours = stored.totalHours();
    for (const CalcWrite &write : calculateCumulative(cumulative, numbers).writes) {
        if (write.role.kind == RoleKind::TotalPoints)
            stored.setText(GradeRecord::termPointsField(GradeRecord::TotalsIndex), write.text);
        else if (write.role.kind == RoleKind::TotalHours)
            stored.setText(GradeRecord::termHoursField(GradeRecord::TotalsIndex), write.text);
    }
    return stored;
}

} // namespace velmora
