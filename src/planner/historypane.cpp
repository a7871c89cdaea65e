// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/historypane.h"

#include "planner/panemessage.h"
#include "planner/plannerdocument.h"
#include "planner/velmorawatch.h"
#include "report/figuresreport.h"
#include "report/snapshotsummary.h"
#include "store/replacement.h"
#include "store/snapshots.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Column order of the snapshot list; the Taken column also carries each row's snapshot path as
// user data, which refresh and putBackSelected read back.
enum Column { Taken, Why, Holds };

// Passed both to velmoraOpenReason and to ReplacementLock::take, so the open-file refusal and the
// lock's refusal name the same step.
const QString putBackStep = QStringLiteral("to put figures back");

// Why a snapshot was taken, where the store keeps it in the snapshot's
// name; the first overload is chosen only where Snapshot has a reason.
template <typename Snapshot, typename Store = Snapshots>
auto reasonOf(const Snapshot &snapshot, int) -> decltype(Store::reasonText(snapshot.reason))
{
    // An Unknown reason gives an empty string, which refresh shows as "reason not kept" and
    // putBack leaves out of its question.
    if (snapshot.reason == decltype(snapshot.reason)::Unknown)
        return {};
    return Store::reasonText(snapshot.reason);
}

// Fallback when the first overload drops out because Snapshot has no reason. The call passes 0, an
// exact match for int but only a conversion for long, so the first overload wins wherever both
// exist.
template <typename Snapshot>
QString reasonOf(const Snapshot &, long)
{
    return {};
}

} // namespace

HistoryPane::HistoryPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_watch(new VelmoraWatch(document, this))
    , m_list(new QTreeWidget)
    , m_putBack(new QPushButton(QStringLiteral("&Put Back...")))
    , m_message(makePaneMessage(QStringLiteral("historyMessage")))
{
    // The layout is made before the signals are connected and before refresh, so m_list and
    // m_message are in place when refresh first fills them.
    createLayout();
    connect(m_putBack, &QPushButton::clicked, this, &HistoryPane::putBackSelected);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &HistoryPane::updateState);
    connect(m_list, &QTreeWidget::itemActivated, this, &HistoryPane::putBackSelected);
    // A change in whether Velmora is open only needs the button and message updated, not the
    // snapshot list read again.
    connect(m_watch, &VelmoraWatch::changed, this, &HistoryPane::updateState);
    // Clear All on Velmora's screen, an import or a restore elsewhere each
    // take a snapshot as they change the figures.
    connect(m_document, &PlannerDocument::figuresChanged, this, &HistoryPane::refresh);
    // Fills the list before the pane is first shown; showEvent reads the folder again each time
    // the pane appears.
    refresh();
}

void HistoryPane::createLayout()
{
    auto *heading = new QLabel(QStringLiteral("Snapshots of your figures, newest first"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *about = new QLabel(QStringLiteral(
        "Velmora keeps a copy of your figures before Clear All, before an import and before a restore. Put one "
        "back to undo that step: the figures it replaces are kept as a new snapshot first, so putting back can "
        "be undone here too."));
    about->setWordWrap(true);

    m_list->setObjectName(QStringLiteral("snapshotList"));
    m_list->setAccessibleName(QStringLiteral("Snapshots"));
    m_list->setAccessibleDescription(QStringLiteral("When each copy of the figures was taken, why, and what it holds"));
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Taken"), QStringLiteral("Why"), QStringLiteral("What it holds")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(true);
    heading->setBuddy(m_list);
    // The mnemonic is added only once the buddy is set, so Alt+S moves focus to the list.
    heading->setText(QStringLiteral("&Snapshots of your figures, newest first"));

    m_putBack->setObjectName(QStringLiteral("putBackButton"));
    m_putBack->setAccessibleName(QStringLiteral("Put back the chosen snapshot"));


    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_putBack);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(about);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_message);
}

// Builds a fresh cache on each call and keeps only the snapshots still listed, so removed
// snapshots drop out of m_read. A snapshot whose modification time is valid and unchanged reuses
// its cached row; others are read and summarised again.
QList<HistoryPane::Row> HistoryPane::readRows() const
{
    QList<Row> rows;
    const QLocale locale;
    QHash<QString, QPair<QDateTime, Row>> read;
    for (const Snapshots::Snapshot &snapshot : Snapshots(m_document->path()).list()) {
        const QDateTime written = QFileInfo(snapshot.path).lastModified();
        const auto known = m_read.constFind(snapshot.path);
        // An invalid modification time never matches, so a snapshot whose time cannot be read is
        // read again on every refresh.
        if (known != m_read.cend() && known->first == written && written.isValid()) {
            rows.append(known->second);
            read.insert(snapshot.path, *known);
            continue;
        }
        Row row;
        row.path = snapshot.path;
        row.taken = locale.toString(snapshot.taken.toLocalTime(), QLocale::ShortFormat);
        row.reason = reasonOf(snapshot, 0);
        GradeFigures figures;
        QString error;
        // A snapshot that cannot be read still gets a row: its Holds column gives the error, and
        // refresh makes the row unselectable.
        row.readable = Replacement::readFigures(snapshot.path, &figures, &error);
        row.holds = row.readable
            ? snapshotSummary(FiguresReport::build(figures, m_document->decimalSeparator()))
            : QStringLiteral("cannot be read: %1").arg(error);
        rows.append(row);
        read.insert(snapshot.path, {written, row});
    }
    m_read = read;
    return rows;
}

void HistoryPane::refresh()
{
    m_watch->check();
    // The chosen snapshot is remembered by path, not by index, because a new snapshot at the top
    // shifts every row down by one.
    const QString chosen = m_list->currentItem() ? m_list->currentItem()->data(Taken, Qt::UserRole).toString()
                                                 : QString();
    const QList<Row> rows = readRows();
    // Rows unchanged and the list still showing them all: the items are not rebuilt, so the
    // current item stays as it is.
    if (rows == m_rows && m_list->topLevelItemCount() == rows.size()) {
        updateState();
        return;
    }
    m_rows = rows;
    m_list->clear();
    for (const Row &row : std::as_const(m_rows)) {
        auto *item = new QTreeWidgetItem(
            m_list, {row.taken, row.reason.isEmpty() ? QStringLiteral("reason not kept") : row.reason, row.holds});
        item->setData(Taken, Qt::UserRole, row.path);
        // A tool tip guesses its format: the path goes out as text whatever
        // it holds.
        const QString where = QDir::toNativeSeparators(row.path).toHtmlEscaped();
        item->setToolTip(Holds, QStringLiteral("<qt>%1</qt>").arg(where));
        if (!row.readable)
            item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
        if (row.path == chosen)
            m_list->setCurrentItem(item);
    }
    // Where the chosen snapshot is gone or nothing was chosen, the newest row becomes current.
    if (!m_list->currentItem() && m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    const QString none =
        QStringLiteral("No snapshots yet. Velmora keeps one before Clear All, an import or a restore.");
    // The empty-list note is cleared only while it is what the pane shows, so another message,
    // such as a restore's result, is left standing.
    if (m_rows.isEmpty())
        say(none);
    else if (message() == none)
        say({});
    updateState();
}

void HistoryPane::updateState()
{
    const bool velmoraOpen = m_watch->isVelmoraOpen();
    const QString reason = velmoraOpenReason(putBackStep);
    // The refusal replaces whatever is shown while Velmora is open; once it closes, only that
    // refusal is swapped for the closed note and other messages stay.
    if (velmoraOpen)
        say(reason);
    else if (m_message->text() == reason)
        say(QStringLiteral("Velmora has closed: a snapshot can be put back."));
    // Item order matches m_rows because refresh builds the items from m_rows in order; value()
    // returns a default Row, which is not readable, for an index out of range.
    const int index = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    const bool readable = index >= 0 && m_rows.value(index).readable;
    m_putBack->setEnabled(!velmoraOpen && readable);
    m_putBack->setAccessibleDescription(velmoraOpen ? reason : QString());
}

QStringList HistoryPane::listedPaths() const
{
    QStringList paths;
    for (const Row &row : m_rows)
        paths.append(row.path);
    return paths;
}

QString HistoryPane::message() const
{
    return m_message->text();
}

void HistoryPane::say(const QString &text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

void HistoryPane::putBackSelected()
{
    if (QTreeWidgetItem *item = m_list->currentItem())
        putBack(item->data(Taken, Qt::UserRole).toString());
}

bool HistoryPane::ask(const QString &question)
{
    // When a Confirm has been set with setConfirm, it answers instead of the message box.
    if (m_confirm)
        return m_confirm(question);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Put Back Figures"), question,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    // No as the default, so pressing Enter keeps the figures.
    box.setDefaultButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Put Back"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Keep My Figures"));
    return box.exec() == QMessageBox::Yes;
}

bool HistoryPane::putBack(const QString &path)
{
    // Looked at again now, not as of the last second's look.
    m_watch->check();
    if (m_document->isVelmoraOpen()) {
        say(velmoraOpenReason(putBackStep));
        return false;
    }
    // A path not in the list is named in the question by its bare native path, without time,
    // reason or summary.
    const auto row = std::find_if(m_rows.cbegin(), m_rows.cend(), [&](const Row &r) { return r.path == path; });
    QString described = QDir::toNativeSeparators(path);
    if (row != m_rows.cend()) {
        described = row->reason.isEmpty()
            ? QStringLiteral("the snapshot taken %1 (%2)").arg(row->taken, row->holds)
            : QStringLiteral("the snapshot taken %1, %2 (%3)").arg(row->taken, row->reason, row->holds);
    }
    if (!ask(QStringLiteral("Put back the figures of %1?\n\nYour figures and names now are replaced by the "
                            "snapshot's. They are kept as a new snapshot first, so you can put them back from this "
                            "list.")
                 .arg(described))) {
        say(QStringLiteral("Nothing was put back."));
        return false;
    }

    bool done = false;
    {
        // The lock is held for the restore alone: while it is, the planner
        // itself looks like Velmora open on the file.
        QString why;
        // The lock lives only in this block, so it is released before reload and refresh below.
        ReplacementLock lock(m_document->path());
        if (!lock.take(putBackStep, &why)) {
            say(why);
            updateState();
            return false;
        }
        Replacement replacement(m_document->path(), Replacement::Step::Restore);
        // NoSnapshot and Declined both mean no copy of the current figures was kept, so nothing
        // was written; Refused and Failed carry their own error.
        switch (replacement.restore(path)) {
        case Replacement::Outcome::Replaced:
            done = true;
            say(QStringLiteral("Put back the figures of %1. The figures they replaced are kept as the newest "
                               "snapshot.")
                    .arg(described));
            break;
        case Replacement::Outcome::NoSnapshot:
        case Replacement::Outcome::Declined:
            say(QStringLiteral("No copy of your figures could be kept before putting the snapshot back, so "
                               "nothing was changed: %1")
                    .arg(replacement.snapshotError()));
            break;
        case Replacement::Outcome::Refused:
        case Replacement::Outcome::Failed:
            say(QStringLiteral("Nothing was put back: %1").arg(replacement.error()));
            break;
        }
    }
    // The document is reloaded after every outcome, not only Replaced.
    m_document->reload();
    // refresh can replace the message with the empty-list note or the Velmora refusal, so the
    // restore's result is saved and shown again after it.
    const QString said = message();
    refresh();
    say(said);
    return done;
}

void HistoryPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

} // namespace velmora
