// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace velmora {

class PlannerDocument;
class VelmoraWatch;

// The snapshots Velmora keeps of the figures (before Clear All, an import,
// a restore), newest first: when each was taken, why, and what it holds.
// "Put back" restores the chosen one after a question, through Replacement,
// which keeps a snapshot of the figures it replaces, so a restore can be
// undone here too. Refused, with the reason in the pane, while Velmora is
// open on the file.
class HistoryPane : public QWidget
{
    Q_OBJECT
public:
    // Asked before a restore with the question in plain words; true goes on.
    using Confirm = std::function<bool(const QString &question)>;

    explicit HistoryPane(PlannerDocument *document, QWidget *parent = nullptr);

    // The question defaults to a message box with No as its default.
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

    // Reads the snapshots folder again.
    void refresh();
    // Puts back the snapshot at `path` (after the question); false where it
    // was refused, declined or failed, with the reason in message().
    bool putBack(const QString &path);
    // The snapshots as listed, newest first.
    QStringList listedPaths() const;
    // What the pane says under the list: a refusal, a failure, or what a
    // restore did.
    QString message() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row
    {
        QString path;
        QString taken;     // local time, the locale's short format
        QString reason;    // "before Clear All"; empty where the snapshot does not say
        QString holds;     // the snapshot's summary, or why it cannot be read
        bool readable = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    void createLayout();
    QList<Row> readRows() const;
    // What each snapshot holds, by path and the moment it was last written:
    // a snapshot never changes once made, so each is read once, not at
    // every change of the figures.
    mutable QHash<QString, QPair<QDateTime, Row>> m_read;
    void updateState();
    void putBackSelected();
    void say(const QString &text);
    bool ask(const QString &question);

    PlannerDocument *m_document;
    VelmoraWatch *m_watch;
    QTreeWidget *m_list;
    QPushButton *m_putBack;
    QLabel *m_message;
    QList<Row> m_rows;
    Confirm m_confirm;
};

} // namespace velmora
