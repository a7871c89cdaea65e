// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/numbertext.h"
#include "store/gradefigures.h"

#include <QString>

#include <array>

namespace velmora {

// What the user types into one class row of a term.
struct ClassTexts
{
    QString grade;
    QString hours;
    friend bool operator==(const ClassTexts &, const ClassTexts &) = default;
};

// The record after typing `texts` into class row `classRow` of term
// `term`'s screen, pressing "Update" there, going to the main screen,
// pressing "Update Cumulative G.P.A" and leaving: exactly the texts the
// screens would store. The class texts are stored as typed, numbers or not;
// the term's points and hours and the totals as the two calculations write
// them (a calculation that stops short writes what it wrote up to there);
// the term's and the cumulative G.P.A are never stored.
GradeFigures applyClassTexts(const GradeFigures &figures, int term, int classRow, const ClassTexts &texts,
                             const NumberText &numbers);

// The same for a whole term's six rows at once.
GradeFigures applyTermTexts(const GradeFigures &figures, int term, const std::array<ClassTexts, 6> &rows,
                            const NumberText &numbers);

} // namespace velmora
