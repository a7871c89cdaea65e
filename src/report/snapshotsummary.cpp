// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/snapshotsummary.h"

#include "report/figuresreport.h"

#include <algorithm>

namespace velmora {

// Counts the terms holding any figures and shows "none" for an empty cumulative G.P.A instead of
// rounding it. "term" is singular only for exactly one, so an empty report reads "0 terms with
// figures, cumulative G.P.A none".
QString snapshotSummary(const FiguresReport &report, int decimals)
{
    const auto &terms = report.terms();
    const int withFigures = int(std::count_if(terms.cbegin(), terms.cend(),
                                              [](const ReportTerm &term) { return term.holdsFigures(); }));
    const QString gpa = report.cumulativeGpa().isEmpty() ? QStringLiteral("none")
                                                         : report.roundedGpa(report.cumulativeGpa(), decimals);
    return QStringLiteral("%1 %2 with figures, cumulative G.P.A %3")
        .arg(withFigures)
        .arg(withFigures == 1 ? QStringLiteral("term") : QStringLiteral("terms"), gpa);
}

} // namespace velmora
