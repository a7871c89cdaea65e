// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

class FiguresReport;

// What a kept copy of the figures comes to, in the words of the list of
// snapshots: "2 terms with figures, cumulative G.P.A 3.12" (or "none"). A
// term has figures when any of its texts is not empty; the G.P.A is
// rounded to `decimals` places.
QString snapshotSummary(const FiguresReport &report, int decimals = 2);

} // namespace velmora
