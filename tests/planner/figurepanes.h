// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The planner's real window on a data file of given figures, for the tests
// of the panes that show and type figures (terms, chart, what-if).

#include "datahome.h"
#include "planner/panes.h"
#include "planner/plannerdocument.h"
#include "planner/plannerwindow.h"
#include "plannerfixtures.h"
#include "recordfile.h"
#include "store/gradestore.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTest>

#include <memory>

namespace velmora::testing {

// The window as velmora-planner makes it, open on the data file, shown.
struct OpenPlanner
{
    std::unique_ptr<PlannerDocument> document;
    std::unique_ptr<PlannerWindow> window;

    explicit OpenPlanner(bool show = true)
        : document(std::make_unique<PlannerDocument>(dataFile())),
          window(std::make_unique<PlannerWindow>(document.get()))
    {
        addPanes(*window);
        if (show) {
            window->show();
            window->activateWindow();
        }
        document->open();
    }
    ~OpenPlanner()
    {
        window.reset();
        document.reset();
    }
    template <typename Pane> Pane *pane(const QString &id) const
    {
        window->showPane(id);
        return qobject_cast<Pane *>(window->pane(id));
    }
};

// The widgets of `root` a keyboard reaches that have no name for a screen
// reader, by object name or class.
inline QStringList unnamedControls(QWidget *root)
{
    QStringList unnamed;
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(root) || widget->focusProxy())
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face || face->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                       : widget->objectName());
    }
    return unnamed;
}

// Settings in the test's own folder, never the user's.
inline void privateSettings()
{
    qputenv("XDG_CONFIG_HOME", qgetenv("XDG_DATA_HOME") + "/config");
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTest"));
}

} // namespace velmora::testing
