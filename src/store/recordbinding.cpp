#include "store/recordbinding.h"

#include "store/graderecord.h"
#include "store/gradestore.h"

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
};

enum class Move { First, Previous, Next, Last };

} // namespace

struct RecordBinding::Private
{
    explicit Private(RecordBinding *binding, const QString &name)
        : q(binding), databaseName(name)
    {
    }

    bool connectStore();
    bool ensureOpen();
    bool fill(bool keepChanged);
    bool fillFrom(int target);
    bool writeChanged();
    bool storeNewRecord();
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
    QString lastError;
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
    const int slot = int(d->boxes.size());
    d->boxes.append({box, field, false});
    connect(box, &QLineEdit::textChanged, this, [this, slot] {
        if (!d->filling)
            d->boxes[slot].changed = true;
    });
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
}

bool RecordBinding::writeBack()
{
    if (d->state == State::Closed && !d->openPending)
        return true;   // closed: its screen is gone, there is nothing to write to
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

bool RecordBinding::deleteRecord()
{
    if (!d->ensureOpen())
        return false;
    if (d->state != State::OnRecord) {
        return d->report(GradeStore::message(GradeStore::Action::Clear,
                                             GradeStore::Fault::RecordMissing,
                                             GradeStore::dataFilePath()));
    }
    if (!d->store.deleteRecord(d->ids.at(d->index)))
        return d->report(d->store.lastError());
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

// Opens the file and reads the cursor's records, then stands on the first.
// The boxes are left as they are.
bool RecordBinding::Private::connectStore()
{
    if (!store.open(databaseName) || !store.recordIds(&ids)) {
        store.close();
        return report(store.lastError());
    }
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

// Fills the boxes from the current record, or with the empty text when there
// is none. With `keepChanged` the changed boxes keep what was typed.
bool RecordBinding::Private::fill(bool keepChanged)
{
    QStringList fields;
    QList<int> positions;
    for (int i = 0; i < boxes.size(); ++i) {
        const BoundBox &bound = boxes.at(i);
        if (bound.box && !(keepChanged && bound.changed)) {
            fields.append(bound.field);
            positions.append(i);
        }
    }
    QStringList texts;
    if (state == State::OnRecord) {
        if (!store.readRecord(ids.at(index), fields, &texts))
            return report(store.lastError());
    } else {
        texts.fill(QString(), fields.size());
    }
    filling = true;
    for (int i = 0; i < positions.size(); ++i) {
        BoundBox &bound = boxes[positions.at(i)];
        bound.box->setText(texts.at(i));
        bound.changed = false;
    }
    filling = false;
    return true;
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

bool RecordBinding::Private::writeChanged()
{
    QList<QPair<QString, QString>> texts;
    for (const BoundBox &bound : std::as_const(boxes)) {
        if (bound.changed && bound.box)
            texts.append({bound.field, bound.box->text()});
    }
    if (!store.updateRecord(ids.at(index), texts))
        return report(store.lastError());
    clearChanged();
    return true;
}

bool RecordBinding::Private::storeNewRecord()
{
    QHash<QString, QString> texts;
    for (const BoundBox &bound : std::as_const(boxes)) {
        if (bound.box)
            texts.insert(bound.field, bound.box->text());
    }
    qint64 id = 0;
    if (!store.insertRecord(texts, &id))
        return report(store.lastError());
    ids.append(id);
    index = int(ids.size()) - 1;
    state = State::OnRecord;
    clearChanged();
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
