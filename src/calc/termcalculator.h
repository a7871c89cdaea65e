// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calcroles.h"
#include "calc/numbertext.h"

namespace velmora {

// Works out a term's points, hours and GPA from the class rows of a term
// screen: the unbroken run of complete rows from row 1 is counted. The rules
// are calculateTerm's (calcrules.h); this applies them to the screen's boxes,
// showing the input message through the screen, and divides the two totals
// as they stand in their boxes once written.
class TermCalculator
{
public:
    static CalcResult UpdateTerm(CalcBoxes &screen, const NumberText &numbers);
};

} // namespace velmora
