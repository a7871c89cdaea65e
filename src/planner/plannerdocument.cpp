// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/plannerdocument.h"

#include "planner/plannerwords.h"
#include "report/figuresreport.h"
#include "report/openwindow.h"
#include "report/planneredit.h"
#include "store/datafile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUndoCommand>

namespace velmora {

// One edit of the figures or of the names: the texts it replaced and those
// it wrote. Undo and redo write them back by the same rule as the edit.
template <typename Texts, bool (PlannerDocument::*Write)(const Texts &, const Texts &)>
class TextsEdit : public QUndoCommand
{
public:
    TextsEdit(PlannerDocument *document, Texts from, Texts to, const QString &what)
        : QUndoCommand(what), m_document(document), m_from(std::move(from)), m_to(std::move(to))
    {
    }
    void undo() override { (m_document->*Write)(m_to, m_from); }
    void redo() override
    {
        // Pushed after the edit was written: the first redo has nothing to do.
        if (m_written)
            (m_document->*Write)(m_from, m_to);
        m_written = true;
    }

private:
    PlannerDocument *m_document;
    Texts m_from;
    Texts m_to;
    bool m_written = false;
};

class FiguresEdit : public TextsEdit<GradeFigures, &PlannerDocument::write>
{
    using TextsEdit::TextsEdit;
};

class NamesEdit : public TextsEdit<GradeNames, &PlannerDocument::writeNames>
{
    using TextsEdit::TextsEdit;
};

PlannerDocument::PlannerDocument(const QString &path, QObject *parent)
    : QObject(parent), m_path(QFileInfo(path).absoluteFilePath()), m_numbers(NumberText::forSystemLocale())
{
    // Another program writes the file in several steps (its journal, then
    // the file); it is read once they have settled.
    m_settle.setSingleShot(true);
    m_settle.setInterval(60);
    connect(&m_settle, &QTimer::timeout, this, &PlannerDocument::fileTouched);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_settle.start(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
}

PlannerDocument::~PlannerDocument() = default;

bool PlannerDocument::open()
{
    const bool usersOwn = m_path == QFileInfo(DataFile::standardPath()).absoluteFilePath();
    const auto access = usersOwn ? GradeStore::Access::DataFolder : GradeStore::Access::ReadWrite;
    const StoreResult<> opened = m_store.open(m_path, access);
    if (!opened) {
        m_fault = opened.fault;
        return fail(plannerWords::cannotOpen(m_path, opened.fault.reason()));
    }
    const StoreResult<QList<qint64>> ids = m_store.recordIds();
    if (!ids || ids.value.isEmpty()) {
        m_fault = ids.fault;
        return fail(plannerWords::cannotOpen(m_path, ids.fault.reason()));
    }
    m_recordId = ids.value.first();
    if (!readFile(false))
        return false;
    watch();
    return true;
}

bool PlannerDocument::reload()
{
    return readFile(false);
}

bool PlannerDocument::isVelmoraOpen() const
{
    return isVelmoraOpenOn(m_path);
}

bool PlannerDocument::readFile(bool quiet, bool withNames)
{
    const StoreResult<GradeStore::Loaded> loaded = m_store.load(m_recordId, FiguresReport::boxTextBound);
    if (!loaded) {
        m_fault = loaded.fault;
        if (quiet)
            return false;
        return fail(plannerWords::cannotRead(m_path, loaded.fault.reason()));
    }
    QStringList leftOut;
    for (const GradeStore::LeftOut &field : loaded.value.leftOut)
        leftOut.append(field.field);
    const bool changed = loaded.value.figures != m_figures || leftOut != m_leftOut;
    m_figures = loaded.value.figures;
    m_leftOut = leftOut;
    if (!withNames) {
        if (changed)
            emit figuresChanged();
        return true;
    }

    const StoreResult<GradeNames> names = m_store.loadNames(FiguresReport::boxTextBound);
    if (!names) {
        // The figures stand; names that cannot be read are said once.
        m_fault = names.fault;
        if (changed)
            emit figuresChanged();
        if (quiet)
            return false;
        return fail(plannerWords::cannotReadNames(m_path, names.fault.reason()));
    }
    const bool namesChanged = names.value != m_names;
    m_names = names.value;
    if (changed)
        emit figuresChanged();
    if (namesChanged)
        emit this->namesChanged();
    return true;
}

LetterScale PlannerDocument::letters() const
{
    if (!m_names.letterScale().isEmpty()) {
        QString error;
        if (const auto own = LetterScale::fromText(m_names.letterScale(), &error))
            return *own;
    }
    return LetterScale::standard();
}

bool PlannerDocument::setName(const QString &field, const QString &text)
{
    if (!isOpen())
        return fail(plannerWords::notOpen(m_path));
    if (!GradeNames::isField(field))
        return false;
    const GradeNames from = m_names;
    GradeNames to = from;
    to.setText(field, text);
    if (to == from)
        return true;
    if (!writeNames(from, to))
        return false;
    m_undo.push(new NamesEdit(this, from, to, plannerWords::nameEdit(field)));
    return true;
}

bool PlannerDocument::writeNames(const GradeNames &from, const GradeNames &to)
{
    if (!isOpen())
        return fail(plannerWords::notOpen(m_path));
    const StoreResult<GradeNames> loaded = m_store.loadNames(FiguresReport::boxTextBound);
    if (!loaded) {
        m_fault = loaded.fault;
        return fail(plannerWords::cannotReadNames(m_path, loaded.fault.reason()));
    }
    const GradeNames &inFile = loaded.value;
    const QStringList fields = from.differingFields(to);
    QList<Clash> clashes;
    for (const QString &field : fields) {
        const QString now = inFile.text(field);
        if (now != from.text(field) && now != to.text(field))
            clashes.append({field, from.text(field), now, to.text(field)});
    }
    const bool keepMine = clashes.isEmpty() || (m_ask && m_ask(clashes));
    GradeNames edited = inFile;
    for (const QString &field : fields) {
        const bool clashed = std::any_of(clashes.cbegin(), clashes.cend(),
                                         [&](const Clash &clash) { return clash.field == field; });
        if (!clashed || keepMine)
            edited.setText(field, to.text(field));
    }
    const StoreResult<QList<GradeStore::Clash>> saved = m_store.saveNames(inFile, edited);
    if (!saved)
        return saveFailed(saved.fault);
    return readFile(false);
}

void PlannerDocument::watch()
{
    // The folder too: a file replaced by a rename (a backup put back) is a
    // new file at the same path, which the file's own watch no longer sees.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    m_watcher.addPath(m_path);
    m_watcher.addPath(QFileInfo(m_path).absolutePath());
}

void PlannerDocument::fileTouched()
{
    if (!m_watcher.files().contains(m_path))
        watch();
    if (!isOpen())
        return;
    // A file replaced under the open store is opened afresh.
    if (m_store.fileIdentity() != DataFile::identity(m_path)) {
        m_store.close();
        if (!open())
            emit failed(m_error);
        return;
    }
    readFile(true);
}

bool PlannerDocument::setClassTexts(int term, int classRow, const ClassTexts &texts)
{
    std::array<ClassTexts, 6> rows;
    for (int k = 1; k <= 6; ++k)
        rows[size_t(k - 1)] = {m_figures.classGrade(term, k), m_figures.classHours(term, k)};
    rows[size_t(classRow - 1)] = texts;
    return setTermTexts(term, rows);
}

bool PlannerDocument::setTermTexts(int term, const std::array<ClassTexts, 6> &rows)
{
    if (!isOpen())
        return fail(plannerWords::notOpen(m_path));
    const GradeFigures shown = m_figures;
    // What the file holds now: the term and totals are worked out on it, so
    // that another program's figures of other terms are counted.
    if (!readFile(false, false))
        return false;
    std::array<ClassTexts, 6> typed = rows;
    QList<Clash> clashes;
    for (int k = 1; k <= 6; ++k) {
        ClassTexts &row = typed[size_t(k - 1)];
        const QString grade = GradeRecord::classGradeField(term, k);
        const QString hours = GradeRecord::classHoursField(term, k);
        for (const auto &[field, text] : {std::pair{grade, &row.grade}, std::pair{hours, &row.hours}}) {
            const QString before = shown.text(field);
            const QString now = m_figures.text(field);
            if (*text != before && now != before && now != *text)
                clashes.append({field, before, now, *text});
        }
    }
    if (!clashes.isEmpty() && !(m_ask && m_ask(clashes))) {
        // The file's texts stand where they clash.
        for (const Clash &clash : clashes) {
            for (int k = 1; k <= 6; ++k) {
                ClassTexts &row = typed[size_t(k - 1)];
                if (clash.field == GradeRecord::classGradeField(term, k))
                    row.grade = clash.inFile;
                if (clash.field == GradeRecord::classHoursField(term, k))
                    row.hours = clash.inFile;
            }
        }
    }
    const GradeFigures from = m_figures;
    const GradeFigures to = applyTermTexts(from, term, typed, m_numbers);
    return storeEdit(from, to, plannerWords::termEdit(term), true);
}

bool PlannerDocument::storeEdit(const GradeFigures &from, const GradeFigures &to, const QString &what,
                                bool fromIsFile)
{
    if (from.differingFields(to).isEmpty())
        return true;
    // Shown first, then stored: the panes paint the edit now, and the write
    // (which waits for the disk) comes after; should it fail, the panes show
    // the file's figures again.
    if (!m_showing) {
        m_showing = true;
        m_figures = to;
        emit figuresChanged();
        // Only layouts and paints: no other posted work runs inside an edit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        m_showing = false;
    }
    if (!writeFigures(from, to, fromIsFile))
        return false;
    m_undo.push(new FiguresEdit(this, from, to, what));
    return true;
}

bool PlannerDocument::write(const GradeFigures &from, const GradeFigures &to)
{
    return writeFigures(from, to, false);
}

bool PlannerDocument::writeFigures(const GradeFigures &from, const GradeFigures &to, bool fromIsFile)
{
    if (!isOpen())
        return fail(plannerWords::notOpen(m_path));
    const QStringList fields = from.differingFields(to);
    // What the file holds: `from` where it was read a moment ago (the save
    // still stores only where the file holds it), else read now.
    GradeFigures inFile = from;
    QStringList leftOut = m_leftOut;
    if (!fromIsFile) {
        const StoreResult<GradeStore::Loaded> loaded = m_store.load(m_recordId, FiguresReport::boxTextBound);
        if (!loaded) {
            m_fault = loaded.fault;
            return fail(plannerWords::cannotRead(m_path, loaded.fault.reason()));
        }
        inFile = loaded.value.figures;
        leftOut.clear();
        for (const GradeStore::LeftOut &field : loaded.value.leftOut)
            leftOut.append(field.field);
    }

    QList<Clash> clashes;
    for (const QString &field : fields) {
        const QString now = inFile.text(field);
        if (now != from.text(field) && now != to.text(field) && !leftOut.contains(field))
            clashes.append({field, from.text(field), now, to.text(field)});
    }
    const bool keepMine = clashes.isEmpty() || (m_ask && m_ask(clashes));
    GradeFigures edited = inFile;
    QStringList unread;
    for (const QString &field : fields) {
        const bool clashed = std::any_of(clashes.cbegin(), clashes.cend(),
                                         [&](const Clash &clash) { return clash.field == field; });
        if (clashed && !keepMine)
            continue;
        edited.setText(field, to.text(field));
        if (leftOut.contains(field))
            unread.append(field);
    }
    const StoreResult<QList<GradeStore::Clash>> saved = m_store.save(m_recordId, inFile, edited, unread);
    if (!saved)
        return saveFailed(saved.fault);
    // The file holds what was just written in one transaction: no need to
    // read it again.
    for (const QString &field : unread)
        leftOut.removeOne(field);
    const bool changed = edited != m_figures || leftOut != m_leftOut;
    m_figures = edited;
    m_leftOut = leftOut;
    if (changed)
        emit figuresChanged();
    return true;
}

bool PlannerDocument::saveFailed(const StoreFault &fault)
{
    // What the file holds is shown again, and why nothing was stored said.
    m_fault = fault;
    readFile(true);
    return fail(fault.code == StoreFault::Code::ChangedElsewhere ? plannerWords::changedWhileWriting(m_path)
                                                                 : plannerWords::cannotWrite(m_path, fault.reason()));
}

bool PlannerDocument::fail(const QString &message)
{
    m_error = message;
    emit failed(message);
    return false;
}

} // namespace velmora
