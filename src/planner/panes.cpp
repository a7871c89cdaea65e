// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panes.h"

#include "planner/chartpane.h"
#include "planner/exportpane.h"
#include "planner/historypane.h"
#include "planner/importpane.h"
#include "planner/plannerdocument.h"
#include "planner/plannerwindow.h"
#include "planner/termspane.h"
#include "planner/whatifpane.h"
#include "planner/transcriptpane.h"

#include <QAction>

namespace velmora {

namespace {

// A pane made when first shown: the start pays only for the one it opens on.
template <typename Pane>
void add(PlannerWindow &window, const QString &id, const QString &title)
{
    PlannerDocument *document = window.document();
    window.addPane(id, title, [document] { return new Pane(document); });
}

// A pane whose window command (of the same name: "transcript", "export",
// "import") shows it and opens its dialog.
template <typename Pane>
void addWithCommand(PlannerWindow &window, const QString &id, const QString &title, void (Pane::*open)())
{
    add<Pane>(window, id, title);
    QObject::connect(window.action(id), &QAction::triggered, &window, [&window, id, open] {
        window.showPane(id);
        (static_cast<Pane *>(window.pane(id))->*open)();
    });
}

} // namespace

// The side list's letters (Alt+T, C, W, O, R, X, I) stay clear of the menus'
// (File, Edit, Help).
void addPanes(PlannerWindow &window)
{
    add<TermsPane>(window, QStringLiteral("terms"), QStringLiteral("&Terms and classes"));
    add<ChartPane>(window, QStringLiteral("chart"), QStringLiteral("&Chart"));
    add<WhatIfPane>(window, QStringLiteral("whatif"), QStringLiteral("&What if"));
    add<HistoryPane>(window, QStringLiteral("history"), QStringLiteral("Hist&ory"));
    addWithCommand<TranscriptPane>(window, QStringLiteral("transcript"), QStringLiteral("T&ranscript"),
                                   &TranscriptPane::save);
    addWithCommand<ExportPane>(window, QStringLiteral("export"), QStringLiteral("E&xport"), &ExportPane::save);
    addWithCommand<ImportPane>(window, QStringLiteral("import"), QStringLiteral("&Import"), &ImportPane::chooseFile);
}

} // namespace velmora
