// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panes.h"

#include "planner/exportpane.h"
#include "planner/historypane.h"
#include "planner/importpane.h"
#include "planner/plannerwindow.h"
#include "planner/termspane.h"
#include "planner/transcriptpane.h"

#include <QAction>

namespace velmora {

namespace {

// Adds a pane whose window command (of the same name: "transcript",
// "export", "import") shows it and opens its dialog.
template <typename Pane>
void addWithCommand(PlannerWindow &window, const QString &id, const QString &title, Pane *pane, void (Pane::*open)())
{
    // The pane goes into the window first, so the action looked up on the next line is the one
    // made for this same id.
    window.addPane(id, title, pane);
    // The pane is the connection's context, so the connection ends with the pane; the window is
    // captured by reference, and the id, pane and member pointer by value.
    QObject::connect(window.action(id), &QAction::triggered, pane, [&window, id, pane, open] {
        // The pane is shown before its step runs, so the save or file dialog opens over its own
        // pane.
        window.showPane(id);
        (pane->*open)();
    });
}

} // namespace

void addPanes(PlannerWindow &window)
{
    // The order of these calls is the order of the side list; terms and history get no command of
    // their own, only their place in the list.
    window.addPane(QStringLiteral("terms"), QStringLiteral("&Terms and classes"), new TermsPane(window.document()));
    window.addPane(QStringLiteral("history"), QStringLiteral("&History"), new HistoryPane(window.document()));
    addWithCommand(window, QStringLiteral("transcript"), QStringLiteral("T&ranscript"),
                   new TranscriptPane(window.document()), &TranscriptPane::save);
    addWithCommand(window, QStringLiteral("export"), QStringLiteral("&Export"), new ExportPane(window.document()),
                   &ExportPane::save);
    addWithCommand(window, QStringLiteral("import"), QStringLiteral("&Import"), new ImportPane(window.document()),
                   &ImportPane::chooseFile);
}

} // namespace velmora
