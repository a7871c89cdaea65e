// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panes.h"

#include "planner/chartpane.h"
#include "planner/plannerwindow.h"
#include "planner/termspane.h"
#include "planner/whatifpane.h"

namespace velmora {

void addPanes(PlannerWindow &window)
{
    window.addPane(QStringLiteral("terms"), QStringLiteral("&Terms and classes"), new TermsPane(window.document()));
    window.addPane(QStringLiteral("chart"), QStringLiteral("&Chart"), new ChartPane(window.document()));
    window.addPane(QStringLiteral("whatif"), QStringLiteral("&What if"), new WhatIfPane(window.document()));
}

} // namespace velmora
