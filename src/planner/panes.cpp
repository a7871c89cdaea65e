// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panes.h"

#include "planner/exportpane.h"
#include "planner/historypane.h"
#include "planner/importpane.h"
#include "planner/plannerwindow.h"

#include <QAction>

namespace velmora {

namespace {

// The window's command shows its pane and opens the pane's dialog.
template <typename Pane>
void openFrom(PlannerWindow &window, const QString &action, const QString &id, Pane *pane, void (Pane::*open)())
{
    QObject::connect(window.action(action), &QAction::triggered, pane, [&window, id, pane, open] {
        window.showPane(id);
        (pane->*open)();
    });
}

} // namespace

void addPanes(PlannerWindow &window)
{
    window.addPane(QStringLiteral("history"), QStringLiteral("&History"), new HistoryPane(window.document()));
    auto *exportPane = new ExportPane(window.document());
    window.addPane(QStringLiteral("export"), QStringLiteral("&Export"), exportPane);
    openFrom(window, QStringLiteral("export"), QStringLiteral("export"), exportPane, &ExportPane::save);
    auto *importPane = new ImportPane(window.document());
    window.addPane(QStringLiteral("import"), QStringLiteral("&Import"), importPane);
    openFrom(window, QStringLiteral("import"), QStringLiteral("import"), importPane, &ImportPane::chooseFile);
}

} // namespace velmora
