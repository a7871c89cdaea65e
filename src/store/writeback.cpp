// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/writeback.h"

#include "store/graderecord.h"
#include "store/gradestore.h"

#include <algorithm>

namespace velmora {

namespace {

struct Slot
{
    QString field;
    bool changed = false;
    QString shown;   // the field's text as the session last read or wrote it
    // The length of the stored text left out of the slot (past the
    // session's bound), or -1 when the slot shows the field.
    qint64 leftOut = -1;
};

enum class Move { First, Previous, Next, Last };

// The fields a load left out, with their lengths.
QHash<QString, qint64> leftOutOf(const GradeStore::Loaded &loaded)
{
    QHash<QString, qint64> tooLong;
    for (const GradeStore::LeftOut &field : loaded.leftOut)
        tooLong.insert(field.field, field.length);
    return tooLong;
}

} // namespace

using State = WriteBackSession::State;
using Stop = WriteBackSession::Stop;
using Answer = WriteBackSession::Answer;

struct WriteBackSession::Private
{
    bool connectStore();
    bool ensureOpen();
    bool fileReplaced() const;
    bool fill(bool keepChanged);
    bool fillFrom(int target);
    bool writeChanged();
    bool resolve(const Clash &clash);
    void showFileInUntouchedSlots();
    bool writeEverySlot();
    bool writeIntoReplacedFile();
    bool storeNewRecord();
    void setShown(int slot, const QString &text);
    void setLeftOut(int slot, qint64 length);
    bool moveTo(Move move);
    bool hasChanges() const;
    void clearChanged();
    void markStored(const std::function<bool(const Slot &)> &stored);
    QString currentPath() const { return place.path ? place.path().value : QString(); }
    bool tooLong(const QString &text) const { return place.bound >= 0 && text.size() > place.bound; }
    bool present(int slot) const { return view.present && view.present(slot); }
    QString text(int slot) const { return view.text ? view.text(slot) : QString(); }
    bool fail(const StoreFault &storeFault);
    bool stop(Stop how);
    bool writeBack();

    Place place;
    GradeStore store;
    QList<Slot> entries;
    View view;
    std::function<Answer(const Clash &)> ask;
    std::function<void(const Note &)> note;

    // The cursor: the table's records as read at open, and the position in
    // that list. Without a current record `index` is where the next record
    // stands (after a delete, the one that followed the deleted record).
    QList<qint64> ids;
    int index = -1;
    State state = State::Closed;

    bool openPending = false;   // open() failed; the next store attempt retries
    bool cancelled = false;     // the user stopped the last write-back
    Stop lastStop = Stop::None;
    StoreFault fault;
    // The file whose texts the slots show; invalid before the first read.
    DataFile::Identity shownFrom;
};

WriteBackSession::Place WriteBackSession::Place::at(const QString &path, GradeStore::Access access,
                                                    qsizetype bound)
{
    return {[path] { return StoreResult<QString>{path, {}}; }, access, bound};
}

WriteBackSession::WriteBackSession(Place place)
    : d(std::make_unique<Private>())
{
    d->place = std::move(place);
}

WriteBackSession::~WriteBackSession()
{
    close();
}

void WriteBackSession::setView(View view)
{
    d->view = std::move(view);
}

void WriteBackSession::setAsk(std::function<Answer(const Clash &)> ask)
{
    d->ask = std::move(ask);
}

void WriteBackSession::setNote(std::function<void(const Note &)> note)
{
    d->note = std::move(note);
}

int WriteBackSession::addSlot(const QString &field)
{
    d->entries.append({field, false, {}, -1});
    return int(d->entries.size()) - 1;
}

void WriteBackSession::markChanged(int slot)
{
    d->entries[slot].changed = true;
}

bool WriteBackSession::isChanged(int slot) const
{
    return d->entries.at(slot).changed;
}

bool WriteBackSession::open()
{
    d->lastStop = Stop::None;
    if (d->state != State::Closed)
        return true;
    // A second try after a failed open keeps what was typed meanwhile.
    const bool retry = d->openPending;
    d->openPending = true;
    return d->connectStore() && d->fill(retry);
}

void WriteBackSession::close()
{
    d->store.close();
    d->ids.clear();
    d->index = -1;
    d->state = State::Closed;
    d->openPending = false;
    d->shownFrom = {};
}

bool WriteBackSession::writeBack()
{
    d->lastStop = Stop::None;
    return d->writeBack();
}

bool WriteBackSession::Private::writeBack()
{
    cancelled = false;
    if (state == State::Closed && !openPending)
        return true;   // closed: its screen is gone, there is nothing to write to
    if (fileReplaced()) {
        if (DataFile::identity(currentPath()).valid)
            return writeIntoReplacedFile();
        return writeEverySlot();
    }
    if (state != State::Adding && !hasChanges())
        return true;
    if (!ensureOpen())
        return false;
    if (state == State::OnRecord)
        return writeChanged();
    // Adding, or texts typed where there is no record: they go into a new one.
    return storeNewRecord();
}

bool WriteBackSession::moveFirst()
{
    d->lastStop = Stop::None;
    return d->moveTo(Move::First);
}

bool WriteBackSession::movePrevious()
{
    d->lastStop = Stop::None;
    return d->moveTo(Move::Previous);
}

bool WriteBackSession::moveNext()
{
    d->lastStop = Stop::None;
    return d->moveTo(Move::Next);
}

bool WriteBackSession::moveLast()
{
    d->lastStop = Stop::None;
    return d->moveTo(Move::Last);
}

bool WriteBackSession::clearAll()
{
    d->lastStop = Stop::None;
    d->cancelled = false;
    if (d->fileReplaced()) {
        // Nothing shown is kept: the file there now is cleared.
        d->store.close();
        d->state = State::Closed;
        d->openPending = true;
    }
    if (!d->ensureOpen())
        return false;
    const StoreResult<qint64> cleared = d->store.clearRecords();
    if (!cleared)
        return d->fail(cleared.fault);
    d->ids = {cleared.value};
    d->index = 0;
    d->state = State::OnRecord;
    d->shownFrom = d->store.fileIdentity();
    for (int slot = 0; slot < d->entries.size(); ++slot)
        d->setShown(slot, QString());
    return true;
}

bool WriteBackSession::deleteRecord()
{
    d->lastStop = Stop::None;
    if (!d->ensureOpen())
        return false;
    if (d->state != State::OnRecord) {
        StoreFault missing;
        missing.action = StoreFault::Action::Clear;
        missing.code = StoreFault::Code::RecordMissing;
        missing.path = d->currentPath();
        return d->fail(missing);
    }
    if (const StoreResult<> deleted = d->store.deleteRecord(d->ids.at(d->index)); !deleted)
        return d->fail(deleted.fault);
    d->ids.removeAt(d->index);
    d->state = State::NoCurrentRecord;
    d->clearChanged();   // the texts belonged to the record just removed
    return true;
}

bool WriteBackSession::moveNextRecord()
{
    d->lastStop = Stop::None;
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

void WriteBackSession::addNew()
{
    d->lastStop = Stop::None;
    if (!d->ensureOpen())
        return;
    if (d->state == State::OnRecord && !d->writeChanged())
        return;
    d->state = State::Adding;
    d->fill(false);
}

// Stores the new record of addNew() with the slots' texts; it becomes the
// current record, so what is typed afterwards is written into it. Outside
// "adding" it is a write-back.
bool WriteBackSession::update()
{
    if (d->state != State::Adding)
        return writeBack();
    d->lastStop = Stop::None;
    return d->storeNewRecord();
}

State WriteBackSession::state() const
{
    return d->state;
}

int WriteBackSession::recordCount() const
{
    return int(d->ids.size());
}

bool WriteBackSession::wasCancelled() const
{
    return d->cancelled;
}

Stop WriteBackSession::lastStop() const
{
    return d->lastStop;
}

const StoreFault &WriteBackSession::fault() const
{
    return d->fault;
}

bool WriteBackSession::Private::fail(const StoreFault &storeFault)
{
    fault = storeFault;
    return stop(Stop::Failed);
}

bool WriteBackSession::Private::stop(Stop how)
{
    lastStop = how;
    return false;
}

// Opens the file and reads the cursor's records, then stands on the first.
// The slots are left as they are.
bool WriteBackSession::Private::connectStore()
{
    const StoreResult<QString> path = place.path ? place.path() : StoreResult<QString>{};
    if (!path)
        return fail(path.fault);
    StoreResult<QList<qint64>> read;
    read.fault = store.open(path.value, place.access).fault;
    if (read)
        read = store.recordIds();
    if (!read) {
        store.close();
        return fail(read.fault);
    }
    ids = read.value;
    openPending = false;
    index = 0;
    state = ids.isEmpty() ? State::NoCurrentRecord : State::OnRecord;
    return true;
}

// After a failed open, any step that needs the file tries again. The slots
// changed meanwhile keep their texts; the others show the record.
bool WriteBackSession::Private::ensureOpen()
{
    if (state != State::Closed)
        return true;
    if (!openPending)
        return false;   // closed: the screen is being unloaded
    return connectStore() && fill(true);
}

bool WriteBackSession::Private::fileReplaced() const
{
    return shownFrom.valid && DataFile::identity(currentPath()) != shownFrom;
}

// Fills the slots from the current record, or with the empty text when there
// is none. With `keepChanged` the changed slots keep what was typed.
bool WriteBackSession::Private::fill(bool keepChanged)
{
    StoreResult<GradeStore::Loaded> loaded;   // no current record: every slot empty
    if (state == State::OnRecord) {
        loaded = store.load(ids.at(index), place.bound);
        if (!loaded)
            return fail(loaded.fault);
    }
    const QHash<QString, qint64> lengths = leftOutOf(loaded.value);
    QList<QPair<QString, qint64>> leftOut;
    for (int slot = 0; slot < entries.size(); ++slot) {
        if (!present(slot) || (keepChanged && entries.at(slot).changed))
            continue;
        const QString &field = entries.at(slot).field;
        if (const auto length = lengths.constFind(field); length != lengths.cend()) {
            setLeftOut(slot, *length);
            leftOut.append({field, entries.at(slot).leftOut});
        } else {
            setShown(slot, loaded.value.figures.text(field));
        }
    }
    shownFrom = store.fileIdentity();
    if (!leftOut.isEmpty() && note)
        note({Note::Kind::LeftOut, leftOut, false});
    return true;
}

// The slot shows `text` as the file holds it, not as a change.
void WriteBackSession::Private::setShown(int slot, const QString &text)
{
    if (present(slot) && view.show)
        view.show(slot, text);
    Slot &s = entries[slot];
    s.shown = text;
    s.changed = false;
    s.leftOut = -1;
}

// The stored text is too long to show: the slot shows nothing, and the
// field is written only once the front end changes the slot.
void WriteBackSession::Private::setLeftOut(int slot, qint64 length)
{
    setShown(slot, QString());
    entries[slot].leftOut = length;
}

// Moves onto the record at `target` and fills; when the record cannot be
// read, the cursor and the slots stay where they were.
bool WriteBackSession::Private::fillFrom(int target)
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

// Stores the changed slots, each only where the file still holds what the
// session read, or where the user agrees to overwrite what another program
// stored there since.
bool WriteBackSession::Private::writeChanged()
{
    for (;;) {
        GradeFigures read;
        GradeFigures edited;
        QStringList unread;
        Clash clash;
        for (int slot = 0; slot < entries.size(); ++slot) {
            const Slot &s = entries.at(slot);
            if (s.changed && present(slot)) {
                const QString typed = text(slot);
                edited.setText(s.field, typed);
                clash.typed.insert(s.field, typed);
                // A field too long for its slot was never shown: changing
                // the slot replaces it, as the user was told.
                if (s.leftOut < 0)
                    read.setText(s.field, s.shown);
                else
                    unread.append(s.field);
            }
        }
        const StoreResult<QList<GradeStore::Clash>> saved = store.save(ids.at(index), read, edited, unread);
        if (saved) {
            markStored([](const Slot &s) { return s.changed; });
            return true;
        }
        if (saved.fault.code != GradeStore::Fault::ChangedElsewhere || !ask)
            return fail(saved.fault);
        clash.changed = saved.value;
        if (!resolve(clash))
            return false;
    }
}

// The user's answer at a clash: "mine" takes the file's new texts as seen,
// so that the next attempt stores over them; "theirs" shows them, unchanged,
// and stops, so that the user sees the screen as it now stands before
// anything is stored; unattended, the file's texts are kept the same way
// and the rest is stored; "cancel" stores nothing.
bool WriteBackSession::Private::resolve(const Clash &clash)
{
    const Answer answer = ask(clash);
    if (answer == Answer::Cancel) {
        cancelled = true;
        return stop(Stop::Cancelled);
    }
    for (const auto &[field, stored] : clash.changed) {
        for (int slot = 0; slot < entries.size(); ++slot) {
            if (entries.at(slot).field != field || !present(slot))
                continue;
            if (answer == Answer::Mine)
                entries[slot].shown = stored;
            else if (tooLong(stored))
                setLeftOut(slot, stored.size());
            else
                setShown(slot, stored);
        }
    }
    if (answer == Answer::Theirs) {
        // Every slot nobody changed shows what the file holds now, not only
        // the clashing ones: the next write-back stores none of them and
        // what is worked out next is worked out from the file's figures.
        showFileInUntouchedSlots();
        cancelled = true;
        return stop(Stop::KeptTheirs);
    }
    return true;
}

void WriteBackSession::Private::showFileInUntouchedSlots()
{
    if (state != State::OnRecord)
        return;
    const StoreResult<GradeStore::Loaded> now = store.load(ids.at(index), place.bound);
    if (!now)
        return;   // the clashing slots show the file's figures already
    const QHash<QString, qint64> lengths = leftOutOf(now.value);
    for (int slot = 0; slot < entries.size(); ++slot) {
        const Slot &s = entries.at(slot);
        if (!present(slot) || s.changed)
            continue;
        const QString stored = now.value.figures.text(s.field);
        if (const auto length = lengths.constFind(s.field); length != lengths.cend())
            setLeftOut(slot, *length);
        else if (s.leftOut >= 0 || stored != s.shown)
            setShown(slot, stored);
    }
}

// The file the session read was deleted and none stands at the path: the
// front end holds the only copy of its figures, so every slot goes into a
// new file there. A slot left empty for a text too long for it has nothing
// to give.
bool WriteBackSession::Private::writeEverySlot()
{
    store.close();
    state = State::Closed;
    openPending = true;   // a failure here is tried again at the next write-back
    if (!connectStore())
        return false;
    const auto given = [](const Slot &s) { return s.leftOut < 0 || s.changed; };
    if (state == State::OnRecord) {
        GradeFigures onScreen;
        QStringList fields;
        for (int slot = 0; slot < entries.size(); ++slot) {
            if (present(slot) && given(entries.at(slot))) {
                onScreen.setText(entries.at(slot).field, text(slot));
                fields.append(entries.at(slot).field);
            }
        }
        // The file is new: each of these fields is written as it stands.
        if (const StoreResult<QList<GradeStore::Clash>> saved = store.save(ids.at(index), GradeFigures(), onScreen, fields);
            !saved)
            return fail(saved.fault);
        markStored(given);
        shownFrom = store.fileIdentity();
    } else if (!storeNewRecord()) {
        return false;
    }
    if (note)
        note({Note::Kind::FileDeleted, {}, false});
    return true;
}

// Another file was put at the path while the session was open (a backup put
// back, say): the shown figures are no copy of it. Only the changed slots
// are stored, each where the file still holds what the session read (the
// clash where it does not); the other slots show that file's texts.
bool WriteBackSession::Private::writeIntoReplacedFile()
{
    store.close();
    state = State::Closed;
    openPending = true;   // a failure here is tried again at the next write-back
    const bool typedInto = hasChanges();
    // The changed slots keep their texts, and the texts they were read with.
    if (!connectStore() || !fill(true))
        return false;
    if (typedInto) {
        const bool stored = state == State::OnRecord ? writeChanged() : storeNewRecord();
        if (!stored)
            return false;
    }
    if (note)
        note({Note::Kind::FileReplaced, {}, typedInto});
    return true;
}

bool WriteBackSession::Private::storeNewRecord()
{
    GradeFigures onScreen;   // the fields of no slot stay empty
    for (int slot = 0; slot < entries.size(); ++slot) {
        if (present(slot))
            onScreen.setText(entries.at(slot).field, text(slot));
    }
    const StoreResult<qint64> inserted = store.insert(onScreen);
    if (!inserted)
        return fail(inserted.fault);
    ids.append(inserted.value);
    index = int(ids.size()) - 1;
    state = State::OnRecord;
    markStored([](const Slot &) { return true; });
    shownFrom = store.fileIdentity();
    return true;
}

// Record bar moves: write back, move, fill. The cursor stops at the first
// and at the last record; a move that stays on the same record leaves the
// slots alone.
bool WriteBackSession::Private::moveTo(Move move)
{
    if (!writeBack() || !ensureOpen())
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

bool WriteBackSession::Private::hasChanges() const
{
    for (int slot = 0; slot < entries.size(); ++slot) {
        if (entries.at(slot).changed && present(slot))
            return true;
    }
    return false;
}

void WriteBackSession::Private::clearChanged()
{
    for (Slot &s : entries)
        s.changed = false;
}

// The slots whose texts `stored` says reached the file now count as shown
// from it; no slot is a change any more.
void WriteBackSession::Private::markStored(const std::function<bool(const Slot &)> &stored)
{
    for (int slot = 0; slot < entries.size(); ++slot) {
        if (present(slot) && stored(entries.at(slot))) {
            entries[slot].shown = text(slot);
            entries[slot].leftOut = -1;
        }
    }
    clearChanged();
}

} // namespace velmora
