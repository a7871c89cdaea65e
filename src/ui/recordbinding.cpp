// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recordbinding.h"

#include "calc/quotedtext.h"
#include "store/datafile.h"
#include "store/graderecord.h"
#include "store/gradestore.h"
#include "ui/pasteguard.h"
#include "ui/screenfile.h"
#include "ui/storemessages.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <climits>

namespace velmora {

namespace {

struct BoundBox
{
    QPointer<QLineEdit> box;
    QString field;
    bool changed = false;
    QString shown;   // the field's text as the binding last read or wrote it
    // The length of the stored text left out of the box (past
    // ScreenFile::MaxBoxText), or -1 when the box shows the field.
    qint64 leftOut = -1;
};

enum class Move { First, Previous, Next, Last };

// A stored or typed text inside a question.
QString quotedFigure(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("nothing") : quotedText(text);
}

QString capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// One line per field that another program changed: what the file holds now
// and what the screen would store.
QString overwriteQuestion(const QList<GradeStore::Clash> &changed, const QHash<QString, QString> &typed)
{
    QString question = QStringLiteral("Another program changed these figures in %1 after this screen "
                                      "showed them:\n").arg(ScreenFile::path());
    for (const auto &[field, stored] : changed) {
        question += QStringLiteral("\n%1: %2 in the file, %3 on this screen.")
                        .arg(capitalised(GradeRecord::describe(field)), quotedFigure(stored),
                             quotedFigure(typed.value(field)));
    }
    return question + QStringLiteral("\n\nStore the figures on this screen in their place?");
}

// One line per field whose stored text is too long for its box.
QString leftOutNote(const QList<QPair<QString, qint64>> &fields)
{
    QString note = QStringLiteral("Some figures in %1 are too long for their boxes, which take at "
                                  "most %2 characters:\n")
                       .arg(ScreenFile::path())
                       .arg(ScreenFile::MaxBoxText);
    for (const auto &[field, length] : fields) {
        note += QStringLiteral("\n%1: %2 characters.")
                    .arg(capitalised(GradeRecord::describe(field)))
                    .arg(length);
    }
    return note + QStringLiteral("\n\nTheir boxes are left empty. The file keeps these figures "
                                 "unless you type into their boxes.");
}

} // namespace

struct RecordBinding::Private
{
    explicit Private(RecordBinding *binding, const QString &name)
        : q(binding), databaseName(name)
    {
    }

    bool connectStore();
    bool ensureOpen();
    bool fileReplaced() const;
    bool fill(bool keepChanged);
    bool fillFrom(int target);
    bool writeChanged();
    bool resolve(const QList<GradeStore::Clash> &changed, const QHash<QString, QString> &typed);
    bool writeEveryBox();
    bool writeIntoReplacedFile();
    bool storeNewRecord();
    void setShown(BoundBox &bound, const QString &text);
    void setLeftOut(BoundBox &bound, qint64 length);
    void tell(const QString &note);
    bool moveTo(Move move);
    bool hasChanges() const;
    void clearChanged();
    bool report(const QString &message);

    RecordBinding *q;
    QString databaseName;
    GradeStore store;
    QList<BoundBox> boxes;

    // The cursor: the table's records as read at open, and the position in
    // that list. Without a current record `index` is where the next record
    // stands (after a delete, the one that followed the deleted record).
    QList<qint64> ids;
    int index = -1;
    State state = State::Closed;

    bool openPending = false;   // open() failed; the next store attempt retries
    bool filling = false;       // texts set by the binding mark nothing changed
    bool cancelled = false;     // the user cancelled the last write-back
    QString lastError;
    Prompts prompts;
    // The file whose texts the boxes show; invalid before the first read.
    DataFile::Identity shownFrom;
};

RecordBinding::RecordBinding(const QString &databaseName, QObject *parent)
    : QObject(parent), d(new Private(this, databaseName))
{
}

RecordBinding::~RecordBinding()
{
    close();
    delete d;
}

// Bind every box before open(). A bound box takes a text of any length.
void RecordBinding::bind(QLineEdit *box, const QString &field)
{
    Q_ASSERT(box);
    if (!GradeRecord::isField(field)) {
        qWarning("RecordBinding: \"%s\" is not a field of table GPA", qPrintable(field));
        return;
    }
    box->setMaxLength(INT_MAX);
    // A refused paste is told through the binding's prompts.
    connect(PasteGuard::install(box), &PasteGuard::refused, this, [this](const QString &note) { d->tell(note); });
    const int slot = int(d->boxes.size());
    d->boxes.append({box, field, false, {}, -1});
    connect(box, &QLineEdit::textChanged, this, [this, slot] {
        if (!d->filling)
            d->boxes[slot].changed = true;
    });
}

void RecordBinding::setPrompts(Prompts prompts)
{
    d->prompts = std::move(prompts);
}

bool RecordBinding::open()
{
    if (d->state != State::Closed)
        return true;
    // A second try after a failed open keeps what was typed meanwhile.
    const bool retry = d->openPending;
    d->openPending = true;
    return d->connectStore() && d->fill(retry);
}

void RecordBinding::close()
{
    d->store.close();
    d->ids.clear();
    d->index = -1;
    d->state = State::Closed;
    d->openPending = false;
    d->shownFrom = {};
}

bool RecordBinding::writeBack()
{
    d->cancelled = false;
    if (d->state == State::Closed && !d->openPending)
        return true;   // closed: its screen is gone, there is nothing to write to
    if (d->fileReplaced()) {
        if (DataFile::identity(ScreenFile::path()).valid)
            return d->writeIntoReplacedFile();
        return d->writeEveryBox();
    }
    if (d->state != State::Adding && !d->hasChanges())
        return true;
    if (!d->ensureOpen())
        return false;
    if (d->state == State::OnRecord)
        return d->writeChanged();
    // Adding, or texts typed where there is no record: they go into a new one.
    return d->storeNewRecord();
}

bool RecordBinding::moveFirst()
{
    return d->moveTo(Move::First);
}

bool RecordBinding::movePrevious()
{
    return d->moveTo(Move::Previous);
}

bool RecordBinding::moveNext()
{
    return d->moveTo(Move::Next);
}

bool RecordBinding::moveLast()
{
    return d->moveTo(Move::Last);
}

bool RecordBinding::clearAll()
{
    d->cancelled = false;
    if (d->fileReplaced()) {
        // Nothing on the screen is kept: the file there now is cleared.
        d->store.close();
        d->state = State::Closed;
        d->openPending = true;
    }
    if (!d->ensureOpen())
        return false;
    const StoreResult<qint64> cleared = d->store.clearRecords();
    if (!cleared)
        return d->report(storeFaultMessage(cleared.fault));
    d->ids = {cleared.value};
    d->index = 0;
    d->state = State::OnRecord;
    d->shownFrom = d->store.fileIdentity();
    for (BoundBox &bound : d->boxes)
        d->setShown(bound, QString());
    return true;
}

bool RecordBinding::deleteRecord()
{
    if (!d->ensureOpen())
        return false;
    if (d->state != State::OnRecord) {
        return d->report(storeFaultMessage(GradeStore::Action::Clear, GradeStore::Fault::RecordMissing));
    }
    if (const StoreResult<> deleted = d->store.deleteRecord(d->ids.at(d->index)); !deleted)
        return d->report(storeFaultMessage(deleted.fault));
    d->ids.removeAt(d->index);
    d->state = State::NoCurrentRecord;
    d->clearChanged();   // the texts belonged to the record just removed
    return true;
}

bool RecordBinding::moveNextRecord()
{
    if (!d->ensureOpen())
        return false;
    if (d->state == State::OnRecord) {
        if (!d->writeChanged())
            return false;
        if (d->index + 1 < d->ids.size())
            return d->fillFrom(d->index + 1);
        ++d->index;
    } else if (d->index >= 0 && d->index < d->ids.size()) {
        return d->fillFrom(d->index);
    }
    d->index = int(d->ids.size());
    d->state = State::NoCurrentRecord;
    return d->fill(false);
}

void RecordBinding::addNew()
{
    if (!d->ensureOpen())
        return;
    if (d->state == State::OnRecord && !d->writeChanged())
        return;
    d->state = State::Adding;
    d->fill(false);
}

// Stores the new record of addNew() with the boxes' texts; it becomes the
// current record, so what is typed afterwards is written into it. Outside
// "adding" it is a write-back.
bool RecordBinding::update()
{
    if (d->state != State::Adding)
        return writeBack();
    return d->storeNewRecord();
}

RecordBinding::State RecordBinding::state() const
{
    return d->state;
}

bool RecordBinding::isChanged(const QLineEdit *box) const
{
    for (const BoundBox &bound : std::as_const(d->boxes)) {
        if (bound.box == box)
            return bound.changed;
    }
    return false;
}

int RecordBinding::recordCount() const
{
    return int(d->ids.size());
}

QString RecordBinding::lastError() const
{
    return d->lastError;
}

bool RecordBinding::wasCancelled() const
{
    return d->cancelled;
}

// Opens the file and reads the cursor's records, then stands on the first.
// The boxes are left as they are.
bool RecordBinding::Private::connectStore()
{
    if (!ScreenFile::isKnownName(databaseName))
        return report(storeFaultMessage(ScreenFile::unknownName(databaseName, StoreFault::Action::Open)));
    StoreResult<QList<qint64>> read;
    read.fault = store.open(ScreenFile::path(), GradeStore::Access::DataFolder).fault;
    if (read)
        read = store.recordIds();
    if (!read) {
        store.close();
        return report(storeFaultMessage(read.fault));
    }
    ids = read.value;
    openPending = false;
    index = 0;
    state = ids.isEmpty() ? State::NoCurrentRecord : State::OnRecord;
    return true;
}

// After a failed open, any step that needs the file tries again. The boxes
// typed into meanwhile keep their texts; the others show the record.
bool RecordBinding::Private::ensureOpen()
{
    if (state != State::Closed)
        return true;
    if (!openPending)
        return false;   // closed: the screen is being unloaded
    return connectStore() && fill(true);
}

bool RecordBinding::Private::fileReplaced() const
{
    return shownFrom.valid && DataFile::identity(ScreenFile::path()) != shownFrom;
}

// Fills the boxes from the current record, or with the empty text when there
// is none. With `keepChanged` the changed boxes keep what was typed.
bool RecordBinding::Private::fill(bool keepChanged)
{
    StoreResult<GradeStore::Loaded> loaded;   // no current record: every box empty
    if (state == State::OnRecord) {
        loaded = store.load(ids.at(index), ScreenFile::MaxBoxText);
        if (!loaded)
            return report(storeFaultMessage(loaded.fault));
    }
    QHash<QString, qint64> tooLong;
    for (const GradeStore::LeftOut &field : std::as_const(loaded.value.leftOut))
        tooLong.insert(field.field, field.length);
    QList<QPair<QString, qint64>> leftOut;
    for (BoundBox &bound : boxes) {
        if (!bound.box || (keepChanged && bound.changed))
            continue;
        if (const auto length = tooLong.constFind(bound.field); length != tooLong.cend()) {
            setLeftOut(bound, *length);
            leftOut.append({bound.field, bound.leftOut});
        } else {
            setShown(bound, loaded.value.figures.text(bound.field));
        }
    }
    shownFrom = store.fileIdentity();
    if (!leftOut.isEmpty())
        tell(leftOutNote(leftOut));
    return true;
}

// The box shows `text` as the file holds it, not as a change.
void RecordBinding::Private::setShown(BoundBox &bound, const QString &text)
{
    filling = true;
    if (bound.box)
        bound.box->setText(text);
    filling = false;
    bound.shown = text;
    bound.changed = false;
    bound.leftOut = -1;
}

// The stored text is too long for the box: the box shows nothing, and the
// field is written only once the user types into it.
void RecordBinding::Private::setLeftOut(BoundBox &bound, qint64 length)
{
    setShown(bound, QString());
    bound.leftOut = length;
}

void RecordBinding::Private::tell(const QString &note)
{
    if (prompts.tell)
        prompts.tell(note);
}

// Moves onto the record at `target` and fills; when the record cannot be
// read, the cursor and the boxes stay where they were.
bool RecordBinding::Private::fillFrom(int target)
{
    const int oldIndex = index;
    const State oldState = state;
    index = target;
    state = State::OnRecord;
    if (fill(false))
        return true;
    index = oldIndex;
    state = oldState;
    return false;
}

// Stores the changed boxes, each only where the file still holds what the
// binding read, or where the user agrees to overwrite what another program
// stored there since.
bool RecordBinding::Private::writeChanged()
{
    for (;;) {
        GradeFigures read;
        GradeFigures edited;
        QStringList unread;
        QHash<QString, QString> typed;
        for (const BoundBox &bound : std::as_const(boxes)) {
            if (bound.changed && bound.box) {
                edited.setText(bound.field, bound.box->text());
                typed.insert(bound.field, bound.box->text());
                // A field too long for its box was never shown: typing into
                // the box replaces it, as the user was told.
                if (bound.leftOut < 0)
                    read.setText(bound.field, bound.shown);
                else
                    unread.append(bound.field);
            }
        }
        const StoreResult<QList<GradeStore::Clash>> saved = store.save(ids.at(index), read, edited, unread);
        if (saved) {
            for (BoundBox &bound : boxes) {
                if (bound.changed && bound.box) {
                    bound.shown = bound.box->text();
                    bound.leftOut = -1;
                }
            }
            clearChanged();
            return true;
        }
        if (saved.fault.code != GradeStore::Fault::ChangedElsewhere || !prompts.askOverwrite)
            return report(storeFaultMessage(saved.fault));
        if (!resolve(saved.value, typed))
            return false;
    }
}

// The user's answer to the overwrite question: "mine" takes the file's new
// texts as seen, so that the next attempt stores over them; "theirs" shows
// them in their boxes, unchanged, and stops, so that the user sees the
// screen as it now stands before anything is stored; unattended, the file's
// texts are kept the same way and the rest is stored; "cancel" stores
// nothing.
bool RecordBinding::Private::resolve(const QList<GradeStore::Clash> &changed,
                                     const QHash<QString, QString> &typed)
{
    const Overwrite answer = prompts.askOverwrite(overwriteQuestion(changed, typed));
    if (answer == Overwrite::Cancel) {
        cancelled = true;
        lastError = QStringLiteral("Nothing was stored; your figures are still on the screen.");
        return false;
    }
    for (const auto &[field, stored] : changed) {
        for (BoundBox &bound : boxes) {
            if (bound.field != field || !bound.box)
                continue;
            if (answer == Overwrite::Mine)
                bound.shown = stored;
            else if (stored.size() > ScreenFile::MaxBoxText)
                setLeftOut(bound, stored.size());
            else
                setShown(bound, stored);
        }
    }
    if (answer == Overwrite::Theirs) {
        cancelled = true;
        lastError = QStringLiteral("Nothing was stored yet; the boxes show the file's figures.");
        return false;
    }
    return true;
}

// The file the screen read was deleted and none stands at the path: the
// screen holds the only copy of its figures, so every bound box goes into
// a new file there. A box left empty for a text too long for it has nothing
// to give.
bool RecordBinding::Private::writeEveryBox()
{
    store.close();
    state = State::Closed;
    openPending = true;   // a failure here is tried again at the next write-back
    if (!connectStore())
        return false;
    if (state == State::OnRecord) {
        GradeFigures onScreen;
        QStringList fields;
        for (const BoundBox &bound : std::as_const(boxes)) {
            if (bound.box && (bound.leftOut < 0 || bound.changed)) {
                onScreen.setText(bound.field, bound.box->text());
                fields.append(bound.field);
            }
        }
        // The file is new: each of these fields is written as it stands.
        if (const StoreResult<QList<GradeStore::Clash>> saved = store.save(ids.at(index), GradeFigures(), onScreen, fields);
            !saved)
            return report(storeFaultMessage(saved.fault));
        for (BoundBox &bound : boxes) {
            if (bound.box && (bound.leftOut < 0 || bound.changed)) {
                bound.shown = bound.box->text();
                bound.leftOut = -1;
            }
        }
        clearChanged();
        shownFrom = store.fileIdentity();
    } else if (!storeNewRecord()) {
        return false;
    }
    tell(QStringLiteral("%1 was deleted while this screen was open.\nVelmora has made the file "
                        "afresh and stored in it the figures of this screen.")
             .arg(ScreenFile::path()));
    return true;
}

// Another file was put at the path while the screen was open (a backup put
// back, say): the screen's figures are no copy of it. Only the boxes typed
// into are stored, each where the file still holds what the screen read (the
// question where it does not); the other boxes show that file's texts.
bool RecordBinding::Private::writeIntoReplacedFile()
{
    store.close();
    state = State::Closed;
    openPending = true;   // a failure here is tried again at the next write-back
    const bool typedInto = hasChanges();
    // The changed boxes keep their texts, and the texts they were read with.
    if (!connectStore() || !fill(true))
        return false;
    if (typedInto) {
        const bool stored = state == State::OnRecord ? writeChanged() : storeNewRecord();
        if (!stored)
            return false;
    }
    const QString what = typedInto
        ? QStringLiteral("Only the figures changed on this screen were stored in it; its other "
                         "figures were kept.")
        : QStringLiteral("No figure had been changed on this screen, so nothing was stored and its "
                         "figures were kept.");
    tell(QStringLiteral("%1 was replaced by another file while this screen was open.\n%2")
             .arg(ScreenFile::path(), what));
    return true;
}

bool RecordBinding::Private::storeNewRecord()
{
    GradeFigures onScreen;   // the fields of no box stay empty
    for (const BoundBox &bound : std::as_const(boxes)) {
        if (bound.box)
            onScreen.setText(bound.field, bound.box->text());
    }
    const StoreResult<qint64> inserted = store.insert(onScreen);
    if (!inserted)
        return report(storeFaultMessage(inserted.fault));
    ids.append(inserted.value);
    index = int(ids.size()) - 1;
    state = State::OnRecord;
    for (BoundBox &bound : boxes) {
        if (bound.box) {
            bound.shown = bound.box->text();
            bound.leftOut = -1;
        }
    }
    clearChanged();
    shownFrom = store.fileIdentity();
    return true;
}

// Record bar moves: write back, move, fill. The cursor stops at the first
// and at the last record; a move that stays on the same record leaves the
// boxes alone.
bool RecordBinding::Private::moveTo(Move move)
{
    if (!q->writeBack() || !ensureOpen())
        return false;
    if (ids.isEmpty())
        return true;
    int target = 0;
    switch (move) {
    case Move::First:
        target = 0;
        break;
    case Move::Previous:
        target = index - 1;
        break;
    case Move::Next:
        target = state == State::OnRecord ? index + 1 : index;
        break;
    case Move::Last:
        target = int(ids.size()) - 1;
        break;
    }
    target = std::clamp(target, 0, int(ids.size()) - 1);
    if (state == State::OnRecord && target == index)
        return true;
    return fillFrom(target);
}

bool RecordBinding::Private::hasChanges() const
{
    return std::any_of(boxes.cbegin(), boxes.cend(),
                       [](const BoundBox &bound) { return bound.changed && bound.box; });
}

void RecordBinding::Private::clearChanged()
{
    for (BoundBox &bound : boxes)
        bound.changed = false;
}

bool RecordBinding::Private::report(const QString &message)
{
    lastError = message;
    emit q->failed(message);
    return false;
}

} // namespace velmora
