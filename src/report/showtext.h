// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradenames.h"

#include <QString>

namespace velmora {

class FiguresReport;

// The figures as a terminal reads them: every term that holds something,
// with its classes (those left out marked), the term's points, hours and
// G.P.A as "Update" on its screen gives them ("from its classes"; "as
// stored" for a term without classes), the cumulative G.P.A after each
// counted term and the totals (on a ReportBasis::Stored report, "from the
// stored term figures"), and then the notes. G.P.A texts are
// rounded to `decimals` places (0..15); every other figure is shown as the
// rules write it. Lines end in "\n"; nothing is printed here.
//
// `names` label what is shown: the student's name, school and ID come
// first where set, a term's name follows its caption ("First Term: Fall
// 2026"), and a term whose shown classes have names gets a column of them.
// Names, like figures, are shown with control characters made visible and
// long ones cut.
QString showText(const FiguresReport &report, int decimals = 2, const GradeNames &names = GradeNames());

} // namespace velmora
