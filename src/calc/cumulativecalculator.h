// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calcroles.h"
#include "calc/numbertext.h"

namespace velmora {

// Works out total points, total hours and the cumulative GPA from the terms
// on the main screen: the unbroken run of complete terms from term 1. The
// rules are calculateCumulative's (calcrules.h); this applies them to the
// screen's boxes, showing the input message through the screen, and divides
// the two totals as they stand in their boxes once written.
class CumulativeCalculator
{
public:
    static CalcResult UpdateCumulative(CalcBoxes &screen, const NumberText &numbers);
};

} // namespace velmora
