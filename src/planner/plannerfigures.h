// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the planner's figure panes share: the report every figure comes
// from, the letter scale a grade may be typed in, and how many decimals a
// G.P.A is shown with.

#include "calc/letterscale.h"
#include "report/figuresreport.h"

#include <QString>

namespace velmora {

class PlannerDocument;

namespace plannerFigures {

// The figures of the document as the screens' rules give them: each term
// from its classes, the cumulative G.P.A from the stored term figures.
FiguresReport report(const PlannerDocument &document);

// The letters a grade may be typed as. The grade scale screen's own until
// the document keeps a school's scale with the names.
LetterScale letters(const PlannerDocument &document);

// A typed grade as it is stored: a letter of the scale as its points,
// written with the document's decimal separator; anything else as typed.
QString gradeToStore(const PlannerDocument &document, const QString &typed);

// The letter of a stored grade, empty when its points are no letter's.
QString letterOf(const PlannerDocument &document, const QString &grade);

// The highest points of the scale, with the document's separator ("4.00").
QString highestGrade(const PlannerDocument &document);

// The decimals a G.P.A is rounded to: 2 or 3, kept in the settings.
int gpaDecimals();
void setGpaDecimals(int decimals);

} // namespace plannerFigures
} // namespace velmora
