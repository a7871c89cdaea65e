// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panes.h"

#include "planner/plannerwindow.h"

namespace velmora {

void addPanes(PlannerWindow &window)
{
    Q_UNUSED(window);
}

} // namespace velmora
