// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/importpane.h"

#include "planner/filefigures.h"
#include "planner/panemessage.h"
#include "planner/plannerdocument.h"
#include "planner/velmorawatch.h"
#include "report/exchangetext.h"
#include "report/figurechanges.h"
#include "report/figuresexchange.h"
#include "store/datafile.h"
#include "store/gradestore.h"
#include "store/replacement.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace velmora {

namespace {

// Passed both to velmoraOpenReason and to ReplacementLock::take, so both refusals name the same
// step.
const QString importStep = QStringLiteral("to import figures");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A file to import, read whole, refused past the importer's bound before
// it is read: velmora-figures import's own words.
bool readImportFile(const QString &path, QByteArray *data, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = QStringLiteral("%1 is not a file").arg(native(path));
        return false;
    }
    if (info.size() > maxImportBytes) {
        *error = QStringLiteral("%1 is %2 bytes, more than the %3 an import takes")
                     .arg(native(path))
                     .arg(info.size())
                     .arg(maxImportBytes);
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 could not be read: %2").arg(native(path), in.errorString());
        return false;
    }
    *data = in.read(maxImportBytes + 1);
    if (data->size() > maxImportBytes) {
        *error = QStringLiteral("%1 is more than the %2 bytes an import takes").arg(native(path)).arg(maxImportBytes);
        return false;
    }
    return true;
}

QString nothingChanged(const QString &why)
{
    // A reason ending in a full stop gets a space, others a full stop and a space: "bad header"
    // gives "bad header. Nothing was changed."
    return why + (why.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". "))
        + QStringLiteral("Nothing was changed.");
}

} // namespace

ImportPane::ImportPane(PlannerDocument *document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_watch(new VelmoraWatch(document, this))
    , m_choose(new QPushButton(QStringLiteral("Choo&se File...")))
    , m_file(new QLabel)
    , m_changes(new QPlainTextEdit)
    , m_replace(new QPushButton(QStringLiteral("Re&place My Figures")))
    , m_message(makePaneMessage(QStringLiteral("importMessage")))
{
    createLayout();
    connect(m_choose, &QPushButton::clicked, this, &ImportPane::chooseFile);
    connect(m_replace, &QPushButton::clicked, this, &ImportPane::replaceFigures);
    connect(m_watch, &VelmoraWatch::changed, this, &ImportPane::updateState);
    updateState();
}

void ImportPane::createLayout()
{
    auto *heading = new QLabel(QStringLiteral("Import figures"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto *about = new QLabel(QStringLiteral(
        "Replaces your figures with those of a CSV or JSON file made by Export. The whole file is checked "
        "first and what would change is listed here; nothing changes until you replace your figures, and "
        "those replaced are kept as a snapshot (History puts them back)."));
    about->setWordWrap(true);

    m_choose->setObjectName(QStringLiteral("importChooseButton"));
    m_choose->setAccessibleName(QStringLiteral("Choose a file to import"));
    m_file->setObjectName(QStringLiteral("importFile"));
    m_file->setTextFormat(Qt::PlainText);
    m_file->setWordWrap(true);
    m_file->setAccessibleName(QStringLiteral("File to import"));

    auto *listLabel = new QLabel(QStringLiteral("Chan&ges it would make:"));
    m_changes->setObjectName(QStringLiteral("importChanges"));
    m_changes->setReadOnly(true);
    m_changes->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_changes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_changes->setAccessibleName(QStringLiteral("What would change"));
    m_changes->setTabChangesFocus(true);
    m_changes->setPlaceholderText(QStringLiteral("Choose a file to see what importing it would change."));
    listLabel->setBuddy(m_changes);

    m_replace->setObjectName(QStringLiteral("importReplaceButton"));
    m_replace->setAccessibleName(QStringLiteral("Replace my figures with the file's"));

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_choose);
    fileRow->addWidget(m_file, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_replace);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(about);
    layout->addLayout(fileRow);
    layout->addWidget(listLabel);
    layout->addWidget(m_changes, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_message);
}

void ImportPane::chooseFile()
{
    // With no Documents folder, the home folder is used.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Import Figures"), m_path.isEmpty() ? folder : QFileInfo(m_path).absolutePath(),
        QStringLiteral("Figures (*.csv *.json);;All files (*)"));
    if (!path.isEmpty())
        importFrom(path);
}

void ImportPane::forget()
{
    m_incoming.reset();
    m_anyChange = false;
    m_changes->clear();
}

bool ImportPane::importFrom(const QString &path)
{
    m_watch->check();
    // Cleared first, so any failure below leaves nothing to replace; the path and label still show
    // the file that was tried.
    forget();
    m_path = QFileInfo(path).absoluteFilePath();
    m_file->setText(native(m_path));
    QByteArray data;
    QString error;
    if (!readImportFile(path, &data, &error)) {
        say(nothingChanged(error));
        updateState();
        return false;
    }
    // The format is guessed from the bytes themselves, not from the file name's suffix.
    const ImportResult incoming = importFigures(data, guessFormat(data));
    if (!incoming.figures) {
        say(nothingChanged(QStringLiteral("%1: %2").arg(native(path), incoming.error)));
        updateState();
        return false;
    }
    // The data file's figures are read now and kept in m_current; writeUnderLock compares the file
    // against them before it writes.
    if (!readFileFigures(m_document->path(), &m_current, &error)) {
        say(nothingChanged(error));
        updateState();
        return false;
    }
    m_incoming = incoming.figures;
    const QList<FieldChange> changes = figureChanges(m_current, *m_incoming);
    // With no change, m_incoming is still kept, but updateState leaves the replace button
    // disabled.
    m_anyChange = !changes.isEmpty();
    m_changes->setPlainText(changesText(changes));
    say(m_anyChange ? QStringLiteral("Nothing is changed until you replace your figures.")
                    : QStringLiteral("The file holds the figures you have: there is nothing to import."));
    updateState();
    return true;
}

bool ImportPane::replaceFigures()
{
    m_watch->check();
    if (m_document->isVelmoraOpen()) {
        say(velmoraOpenReason(importStep));
        return false;
    }
    // Nothing has been checked and listed, or the list is empty: there is nothing to write and the
    // message is left as it is.
    if (!m_incoming || !m_anyChange)
        return false;
    const Written written = writeUnderLock();
    if (written == Written::ChangedSince) {
        // Another program changed the figures since the list was made: the
        // list is made again, to be looked at before anything is replaced.
        importFrom(m_path);
        say(QStringLiteral("Your figures changed since this list was made, so nothing was replaced. Here is what "
                           "importing the file would change now."));
        return false;
    }
    // Reloaded after Done and after Stopped; updateState then runs on the state forget or the
    // failure left.
    m_document->reload();
    updateState();
    return written == Written::Done;
}

// Every read and write happens while the lock is held; it is released as the function returns, on
// every path.
ImportPane::Written ImportPane::writeUnderLock()
{
    QString why;
    ReplacementLock lock(m_document->path());
    if (!lock.take(importStep, &why)) {
        say(why);
        return Written::Stopped;
    }
    // A NoRecord fault names the data file; other faults name the path the fault itself carries.
    const auto stop = [this](const StoreFault &fault) {
        say(nothingChanged(fault.code == StoreFault::Code::NoRecord
                               ? QStringLiteral("%1 holds no record of figures").arg(native(m_document->path()))
                               : QStringLiteral("%1: %2").arg(native(fault.path), fault.reason())));
        return Written::Stopped;
    };
    // The user's own data file is opened with DataFolder access, any other file with ReadWrite.
    const bool usersOwn =
        m_document->path() == QFileInfo(DataFile::standardPath()).absoluteFilePath();
    GradeStore store;
    const StoreResult<> opened =
        store.open(m_document->path(), usersOwn ? GradeStore::Access::DataFolder : GradeStore::Access::ReadWrite);
    if (!opened)
        return stop(opened.fault);
    const StoreResult<QList<qint64>> ids = store.recordIds();
    if (!ids)
        return stop(ids.fault);
    if (ids.value.isEmpty()) {
        StoreFault none;
        none.code = StoreFault::Code::NoRecord;
        return stop(none);
    }
    const qint64 id = ids.value.first();
    const StoreResult<GradeStore::Loaded> loaded = store.load(id);
    if (!loaded)
        return stop(loaded.fault);
    // Any difference from the figures the list was made from stops before writing, so the user
    // never replaces figures other than the ones the list was compared against.
    if (loaded.value.figures != m_current)
        return Written::ChangedSince;

    // Worked out before the replacement because forget() clears m_incoming on success; the same
    // list is then shown in the past tense.
    const QList<FieldChange> changes = figureChanges(m_current, *m_incoming);
    Replacement replacement(m_document->path(), Replacement::Step::Import);
    switch (replacement.replaceFigures(store, id, m_current, *m_incoming)) {
    case Replacement::Outcome::Replaced:
        forget();
        m_changes->setPlainText(changesText(changes, ChangeTense::Changed));
        say(QStringLiteral("Imported the figures of %1. Those they replaced are kept as a snapshot; History "
                           "puts them back.")
                .arg(native(m_path)));
        return Written::Done;
    case Replacement::Outcome::NoSnapshot:
    case Replacement::Outcome::Declined:
        say(QStringLiteral("No copy of your figures could be kept before replacing them, so nothing was "
                           "changed: %1")
                .arg(replacement.snapshotError()));
        return Written::Stopped;
    case Replacement::Outcome::Refused:
    case Replacement::Outcome::Failed:
        break;
    }
    // Refused and Failed end here; the replacement's error text is preferred, with the fault's
    // reason where that text is empty.
    say(nothingChanged(replacement.error().isEmpty() ? replacement.fault().reason() : replacement.error()));
    return Written::Stopped;
}

void ImportPane::updateState()
{
    const bool velmoraOpen = m_watch->isVelmoraOpen();
    const QString reason = velmoraOpenReason(importStep);
    // The open-file refusal is shown only while there is something to replace; with nothing
    // listed, the pane's message is not disturbed.
    if (velmoraOpen && m_incoming && m_anyChange)
        say(reason);
    else if (!velmoraOpen && m_message->text() == reason)
        say(QStringLiteral("Velmora has closed: the figures can be imported."));
    m_replace->setEnabled(!velmoraOpen && m_incoming && m_anyChange);
    m_replace->setAccessibleDescription(velmoraOpen ? reason : QString());
}

QString ImportPane::changesShown() const
{
    return m_changes->toPlainText();
}

QString ImportPane::message() const
{
    return m_message->text();
}

void ImportPane::say(const QString &text)
{
    m_message->setText(text);
    m_message->setVisible(!text.isEmpty());
}

} // namespace velmora
