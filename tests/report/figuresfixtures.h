// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Records for the report tests, built field by field.

#include "store/gradefigures.h"
#include "store/graderecord.h"

#include <QString>

#include <initializer_list>

namespace velmora::fixtures {

struct ClassRow
{
    const char *grade;
    const char *hours;
};

inline void setTerm(GradeFigures &figures, int term, const char *points, const char *hours,
                    std::initializer_list<ClassRow> classes = {})
{
    figures.setText(GradeRecord::termPointsField(term), QString::fromUtf8(points));
    figures.setText(GradeRecord::termHoursField(term), QString::fromUtf8(hours));
    int k = 1;
    for (const ClassRow &row : classes) {
        figures.setText(GradeRecord::classGradeField(term, k), QString::fromUtf8(row.grade));
        figures.setText(GradeRecord::classHoursField(term, k), QString::fromUtf8(row.hours));
        ++k;
    }
}

inline void setTotals(GradeFigures &figures, const char *points, const char *hours)
{
    figures.setText(GradeRecord::termPointsField(GradeRecord::TotalsIndex), QString::fromUtf8(points));
    figures.setText(GradeRecord::termHoursField(GradeRecord::TotalsIndex), QString::fromUtf8(hours));
}

// Three terms, each pressed "Update" on, and the totals updated:
//   term 1: 4 x 3 + 3 x 4 = 24 over 7 hours, G.P.A 24 / 7 = 3.42857142857143
//   term 2: 3.67 x 3 + 3.33 x 4 + 2.67 x 3 = 32.34 over 10, G.P.A 3.234
//   term 3: 3.5 x 3 = 10.5 over 3, G.P.A 3.5
//   after term 2: 56.34 / 17 = 3.31411764705882; after term 3: 66.84 / 20 = 3.342
inline GradeFigures threeTerms()
{
    GradeFigures figures;
    setTerm(figures, 1, "24", "7", {{"4", "3"}, {"3", "4"}});
    setTerm(figures, 2, "32.34", "10", {{"3.67", "3"}, {"3.33", "4"}, {"2.67", "3"}});
    setTerm(figures, 3, "10.5", "3", {{"3.5", "3"}});
    setTotals(figures, "66.84", "20");
    return figures;
}

// Every note at least once:
//   term 1: class 2 has a grade but no hours, class 3 after it: 4 x 3 alone,
//           12 over 3, G.P.A 4; stored 12 / 3
//   term 2: 3 x 4 gives 12 over 4; stored 10 / 4 (not updated)
//   term 3: stored points 40 without hours: the first incomplete term
//   term 4: stored 30 / 10, after term 3
//   term 5: class 1 grade "A-": no number
//   term 6: 4 x 0: points 0, hours 0, no G.P.A
//   term 7: class 1 grade 1E39: beyond the largest single
//   totals stored 80 / 20; counted terms 1 and 2 give 12 + 10 = 22 over
//   3 + 4 = 7, cumulative 22 / 7 = 3.14285714285714
inline GradeFigures everyNote()
{
    GradeFigures figures;
    setTerm(figures, 1, "12", "3", {{"4", "3"}, {"3", ""}, {"2", "3"}});
    setTerm(figures, 2, "10", "4", {{"3", "4"}});
    setTerm(figures, 3, "40", "");
    setTerm(figures, 4, "30", "10");
    setTerm(figures, 5, "", "", {{"A-", "3"}});
    setTerm(figures, 6, "", "", {{"4", "0"}});
    setTerm(figures, 7, "", "", {{"1E39", "3"}});
    setTotals(figures, "80", "20");
    return figures;
}

} // namespace velmora::fixtures
