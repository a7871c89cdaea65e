// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panes.h"

#include "planner/plannerwindow.h"
#include "planner/termspane.h"

namespace velmora {

void addPanes(PlannerWindow &window)
{
    window.addPane(QStringLiteral("terms"), QStringLiteral("&Terms and classes"), new TermsPane(window.document()));
}

} // namespace velmora
