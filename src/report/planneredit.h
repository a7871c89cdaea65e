// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A class or a term edited outside the screens, stored as the screens store
// it: the texts typed into a term screen's class boxes, "Update" pressed
// there, then the main screen's "Update Cumulative G.P.A" and leaving it.
//
// What the screens store, step by step:
// - A box is stored when its text changed from what the screen showed on
//   loading; the screen shows every stored text, except one longer than
//   FiguresReport::boxTextBound, whose box stays empty (the field keeps its
//   text unless something else is put into the box).
// - The class texts are stored as typed, numbers or not.
// - "Update" runs calculateTerm on the six class rows as the boxes show them,
//   the term's points and hours boxes, and the term GPA box, which a screen
//   just loaded shows empty. Its writes go into the boxes: none when row 1
//   is incomplete, a text is no number or the points fail their check; the
//   points alone when the hours fail theirs; the points and hours otherwise.
//   The term GPA box is bound to no field and is never stored.
// - The main screen, loaded after the term screen stored its boxes, runs
//   calculateCumulative on the ten terms and the totals as stored, with an
//   empty cumulative GPA box; its total points and hours writes are stored
//   the same way, and the cumulative GPA never is.

#include "calc/numbertext.h"
#include "store/gradefigures.h"

#include <QString>

#include <array>

namespace velmora {

struct ClassTexts
{
    QString grade;
    QString hours;
    friend bool operator==(const ClassTexts &, const ClassTexts &) = default;
};

// The record after typing `texts` into class row `classRow` (1..6) of term
// `term`'s screen (1..10), pressing "Update" there, going to the main
// screen, pressing "Update Cumulative G.P.A" and leaving: exactly the texts
// the screens would store (the term's GPA and the cumulative GPA are never
// stored). A term or row out of range changes nothing.
GradeFigures applyClassTexts(const GradeFigures &figures, int term, int classRow,
                             const ClassTexts &texts, const NumberText &numbers);

// The same for a whole term's six rows typed at once.
GradeFigures applyTermTexts(const GradeFigures &figures, int term,
                            const std::array<ClassTexts, 6> &rows, const NumberText &numbers);

} // namespace velmora
