// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The planner's real window on a data file of given figures, for the tests
// of the panes that show and type figures (terms, chart, what-if).

#include "datahome.h"
#include "planner/panes.h"
#include "planner/plannerdocument.h"
#include "planner/plannerwindow.h"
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

inline QHash<QString, QString> fieldsOf(const GradeFigures &figures)
{
    QHash<QString, QString> fields;
    for (const QString &field : GradeRecord::fieldNames()) {
        if (!figures.text(field).isEmpty())
            fields.insert(field, figures.text(field));
    }
    return fields;
}

// Another program changing `fields` in the data file as it stands.
inline bool changeFields(const QHash<QString, QString> &fields)
{
    GradeStore store;
    if (!store.open(dataFile(), GradeStore::Access::DataFolder).ok())
        return false;
    const auto ids = store.recordIds();
    if (!ids.ok() || ids.value.isEmpty())
        return false;
    const auto loaded = store.load(ids.value.first());
    if (!loaded.ok())
        return false;
    GradeFigures edited = loaded.value.figures;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        edited.setText(it.key(), it.value());
    return store.save(ids.value.first(), loaded.value.figures, edited).ok();
}

// The data file holding exactly `fields` (every other field empty), as
// another program would have stored them.
inline bool storeFields(const QHash<QString, QString> &fields)
{
    QFile::remove(dataFile());
    QHash<QString, QString> all = fields;
    for (const QString &field : GradeRecord::fieldNames())
        all.insert(field, fields.value(field));
    return changeFields(all);
}

// What the file holds now, read by a store of its own.
inline GradeFigures fileFigures()
{
    GradeStore store;
    if (!store.open(dataFile(), GradeStore::Access::ReadOnly).ok())
        return {};
    return store.load(store.recordIds().value.value(0)).value.figures;
}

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
