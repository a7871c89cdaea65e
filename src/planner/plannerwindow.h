// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/plannerdocument.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QListWidget;
class QStackedWidget;

namespace velmora {

// The planner's window: a list of panes at the side and the chosen pane
// beside it, a menu of the commands that reach across panes (transcript,
// export, import, undo, help), and the size and pane kept across runs.
class PlannerWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit PlannerWindow(PlannerDocument *document, QWidget *parent = nullptr);
    ~PlannerWindow() override;

    PlannerDocument *document() const { return m_document; }

    // Adds a pane to the side list, in the order added; `title` may carry
    // a mnemonic ("&Terms and classes").
    void addPane(const QString &id, const QString &title, QWidget *pane);
    // Shows the pane `id`; false for an unknown id.
    bool showPane(const QString &id);
    QString currentPane() const;
    QWidget *pane(const QString &id) const;
    QStringList paneIds() const { return m_ids; }

    // The window's commands by name: "transcript" (Ctrl+S), "export"
    // (Ctrl+E), "import", "undo" (Ctrl+Z), "redo", "help" (F1), "about",
    // "quit" (Ctrl+Q). Panes connect to those that are theirs.
    QAction *action(const QString &name) const { return m_actions.value(name); }

    // The size, place and pane of the last run.
    void restoreLayout();
    void saveLayout() const;

signals:
    void helpRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void showFailure(const QString &message);
    bool askClash(const QList<PlannerDocument::Clash> &clashes);
    void about();

    PlannerDocument *m_document;
    QListWidget *m_list;
    QStackedWidget *m_stack;
    QStringList m_ids;
    QHash<QString, QAction *> m_actions;
};

} // namespace velmora
