// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calcroles.h"
#include "numbertext.h"

namespace velmora {

// Works out a term's points, hours and GPA from the class rows of a term
// screen: the unbroken run of complete rows from row 1 is counted.
class TermCalculator
{
public:
    static CalcResult UpdateTerm(CalcBoxes &screen, const NumberText &numbers);
};

} // namespace velmora
