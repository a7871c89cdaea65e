// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panes.h"

#include "planner/historypane.h"
#include "planner/plannerwindow.h"

namespace velmora {

void addPanes(PlannerWindow &window)
{
    window.addPane(QStringLiteral("history"), QStringLiteral("&History"), new HistoryPane(window.document()));
}

} // namespace velmora
