// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recordbinding.h"

#include "calc/quotedtext.h"
#include "store/graderecord.h"
#include "store/gradestore.h"
#include "store/writeback.h"
#include "ui/pasteguard.h"
#include "ui/screenfile.h"
#include "ui/storemessages.h"

#include <QHash>
#include <QLineEdit>
#include <QPointer>

#include <climits>

namespace velmora {

namespace {

// A stored or typed text inside a question.
QString quotedFigure(const QString &text)
{
    // An empty text is named by the word "nothing", so the question never shows a blank where a
    // figure should be; any other text goes through quotedText.
    return text.isEmpty() ? QStringLiteral("nothing") : quotedText(text);
}

// Only the first character is upper-cased, so a field's description can open a line; the emptiness
// check keeps at(0) from reading past an empty text.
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
    // Each clash pairs a field with the text the file holds now. The screen's text is looked up in
    // typed by field name, and a field absent there gives an empty QString and so reads as
    // "nothing".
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
    // The two arg calls fill %1 with the file's path and %2 with the limit, so the note reads "at
    // most 1000000 characters".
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

using Session = WriteBackSession;

// The screens' data file, by the name the screen gives it: the user's own
// file in Velmora's data folder, worked out afresh at each opening; a name
// the screens do not know is refused. No box is given a text past
// ScreenFile::MaxBoxText.
static Session::Place place(const QString &databaseName)
{
    // The lambda holds its own copy of the name. It sets exactly one of value or fault: the path
    // for a name that matches without regard to letter case, otherwise an UnknownName fault for
    // the Open action.
    return {[databaseName] {
                StoreResult<QString> where;
                if (ScreenFile::isKnownName(databaseName))
                    where.value = ScreenFile::path();
                else
                    where.fault = ScreenFile::unknownName(databaseName, StoreFault::Action::Open);
                return where;
            },
            GradeStore::Access::DataFolder, ScreenFile::MaxBoxText};
}

struct RecordBinding::Private
{
    // The session is built from place(name) before its callbacks are set. Each callback captures
    // this, which holds because the session is a member of the same Private.
    explicit Private(RecordBinding *binding, const QString &name)
        : q(binding), session(place(name))
    {
        // The three callbacks let the session ask whether a slot's box still exists, read its text
        // and set it. A QPointer becomes null when its box is destroyed, so the first callback
        // reports a box that is gone.
        session.setView({
            [this](int slot) { return !boxes.at(slot).isNull(); },
            [this](int slot) { return boxes.at(slot)->text(); },
            [this](int slot, const QString &text) {
                // The filling flag brackets setText so the textChanged handler from bind skips
                // markChanged. Without it every fill would count as typing and be written back.
                filling = true;
                boxes.at(slot)->setText(text);
                filling = false;
            },
        });
        session.setNote([this](const Session::Note &note) { tellNote(note); });
    }

    void tell(const QString &note);
    void tellNote(const Session::Note &note);
    // Turns the end of a session call into the binding's: a fault becomes
    // the screen's message, a stop on the user's answer its lastError().
    bool finish(bool done);
    int slotOf(const QLineEdit *box) const;

    RecordBinding *q;
    Session session;
    // The index of each entry is the slot number that addSlot returned, because bind appends each
    // box right after addSlot. This pairing is what makes boxes.at(slot) valid in the view
    // callbacks.
    QList<QPointer<QLineEdit>> boxes;   // by the session's slot
    bool filling = false;               // texts set by the binding mark nothing changed
    QString lastError;
    Prompts prompts;
};

RecordBinding::RecordBinding(const QString &databaseName, QObject *parent)
    : QObject(parent), d(new Private(this, databaseName))
{
}

RecordBinding::~RecordBinding()
{
    // Closing before the delete ends the session while its callbacks and boxes can still be
    // reached.
    close();
    delete d;
}

// Bind every box before open(). A bound box takes a text of any length.
void RecordBinding::bind(QLineEdit *box, const QString &field)
{
    Q_ASSERT(box);
    // An unknown field leaves the box without a slot, so the session never reads or fills it and
    // isChanged reports false for it.
    if (!GradeRecord::isField(field)) {
        qWarning("RecordBinding: \"%s\" is not a field of table GPA", qPrintable(field));
        return;
    }
    // Lifting QLineEdit's own length limit keeps a long stored text from being cut by the box.
    // Only the session's MaxBoxText decides what is shown.
    box->setMaxLength(INT_MAX);
    // A refused paste is told through the binding's prompts.
    connect(PasteGuard::install(box), &PasteGuard::refused, this, [this](const QString &note) { d->tell(note); });
    const int slot = d->session.addSlot(field);
    d->boxes.append(box);
    // The slot is captured by value. textChanged fires both for typing and for setText, and only
    // the latter is filtered through filling.
    connect(box, &QLineEdit::textChanged, this, [this, slot] {
        if (!d->filling)
            d->session.markChanged(slot);
    });
}

void RecordBinding::setPrompts(Prompts prompts)
{
    d->prompts = std::move(prompts);
    // An empty function given to setAsk clears any asker set by an earlier call.
    if (!d->prompts.askOverwrite) {
        d->session.setAsk({});
        return;
    }
    d->session.setAsk([this](const Session::Clash &clash) {
        // Each Overwrite maps to the session answer of the same name; for example, Theirs gives
        // Session::Answer::Theirs. Cancel falls out of the switch to the Cancel answer.
        switch (d->prompts.askOverwrite(overwriteQuestion(clash.changed, clash.typed))) {
        case Overwrite::Mine: return Session::Answer::Mine;
        case Overwrite::Theirs: return Session::Answer::Theirs;
        case Overwrite::TheirsStoreRest: return Session::Answer::TheirsStoreRest;
        case Overwrite::Cancel: break;
        }
        return Session::Answer::Cancel;
    });
}

bool RecordBinding::open()
{
    return d->finish(d->session.open());
}

void RecordBinding::close()
{
    d->session.close();
}

bool RecordBinding::writeBack()
{
    return d->finish(d->session.writeBack());
}

bool RecordBinding::moveFirst()
{
    return d->finish(d->session.moveFirst());
}

bool RecordBinding::movePrevious()
{
    return d->finish(d->session.movePrevious());
}

bool RecordBinding::moveNext()
{
    return d->finish(d->session.moveNext());
}

bool RecordBinding::moveLast()
{
    return d->finish(d->session.moveLast());
}

bool RecordBinding::clearAll()
{
    return d->finish(d->session.clearAll());
}

bool RecordBinding::deleteRecord()
{
    return d->finish(d->session.deleteRecord());
}

bool RecordBinding::moveNextRecord()
{
    return d->finish(d->session.moveNextRecord());
}

void RecordBinding::addNew()
{
    d->session.addNew();
    // addNew returns nothing, so its outcome is read from lastStop: None counts as done. Any other
    // stop goes through finish for its message.
    d->finish(d->session.lastStop() == Session::Stop::None);
}

bool RecordBinding::update()
{
    return d->finish(d->session.update());
}

RecordBinding::State RecordBinding::state() const
{
    // Each session state maps to the binding's state of the same name. The trailing Closed is
    // reached only by a value outside the four.
    switch (d->session.state()) {
    case Session::State::Closed: return State::Closed;
    case Session::State::OnRecord: return State::OnRecord;
    case Session::State::NoCurrentRecord: return State::NoCurrentRecord;
    case Session::State::Adding: return State::Adding;
    }
    return State::Closed;
}

bool RecordBinding::isChanged(const QLineEdit *box) const
{
    // A box that was never bound gives -1, which answers false without asking the session.
    const int slot = d->slotOf(box);
    return slot >= 0 && d->session.isChanged(slot);
}

int RecordBinding::recordCount() const
{
    return d->session.recordCount();
}

QString RecordBinding::lastError() const
{
    return d->lastError;
}

bool RecordBinding::wasCancelled() const
{
    return d->session.wasCancelled();
}

int RecordBinding::Private::slotOf(const QLineEdit *box) const
{
    for (int slot = 0; slot < boxes.size(); ++slot) {
        if (boxes.at(slot) == box)
            return slot;
    }
    return -1;
}

bool RecordBinding::Private::finish(bool done)
{
    // On success lastError is left as the earlier stop set it.
    if (done)
        return true;
    // Only a Failed stop emits failed. Cancelled and KeptTheirs set lastError without a signal,
    // and None returns false with lastError unchanged.
    switch (session.lastStop()) {
    case Session::Stop::None:
        break;
    case Session::Stop::Failed:
        lastError = storeFaultMessage(session.fault());
        emit q->failed(lastError);
        break;
    case Session::Stop::Cancelled:
        lastError = QStringLiteral("Nothing was stored; your figures are still on the screen.");
        break;
    case Session::Stop::KeptTheirs:
        lastError = QStringLiteral("Nothing was stored yet; the boxes show the file's figures.");
        break;
    }
    return false;
}

void RecordBinding::Private::tell(const QString &note)
{
    // With no tell prompt set, the note is dropped.
    if (prompts.tell)
        prompts.tell(note);
}

void RecordBinding::Private::tellNote(const Session::Note &note)
{
    switch (note.kind) {
    case Session::Note::Kind::LeftOut:
        tell(leftOutNote(note.leftOut));
        break;
    case Session::Note::Kind::FileDeleted:
        tell(QStringLiteral("%1 was deleted while this screen was open.\nVelmora has made the file "
                            "afresh and stored in it the figures of this screen.")
                 .arg(ScreenFile::path()));
        break;
    case Session::Note::Kind::FileReplaced: {
        // typedInto chooses the second line of the note: whether changed boxes were stored into
        // the replacing file or nothing was stored.
        const QString what = note.typedInto
            ? QStringLiteral("Only the figures changed on this screen were stored in it; its other "
                             "figures were kept.")
            : QStringLiteral("No figure had been changed on this screen, so nothing was stored and its "
                             "figures were kept.");
        tell(QStringLiteral("%1 was replaced by another file while this screen was open.\n%2")
                 .arg(ScreenFile::path(), what));
        break;
    }
    }
}

} // namespace velmora
