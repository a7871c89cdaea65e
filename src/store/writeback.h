// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datafile.h"
#include "store/gradefigures.h"
#include "store/gradestore.h"
#include "store/storefault.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace velmora {

// A front end's write-back session on table "GPA": the cursor over its
// records, and for each field the front end shows (a slot) the text as read
// or last written, whether the front end changed it since, and whether the
// stored text was left out as too long to show. It knows nothing of widgets:
// the front end tells it which slot changed, lends it a View to read and set
// the shown texts, and gets every end as a value.
//
// The rules it keeps:
// - Reading fills every slot from the current record (or with the empty
//   text where there is none); a stored text longer than the front end's
//   bound (Place::bound) is left out unread, its slot shows nothing, and the
//   field is written only once the front end changes that slot
//   (Note::LeftOut).
// - Write-back stores only the changed slots, in one transaction, each only
//   where the file still holds what the session read. Where another program
//   stored a third text since, the front end is asked (Clash) and answers
//   Mine, Theirs (the slots show the file's texts, nothing is stored yet),
//   TheirsStoreRest (the same, and the rest is stored) or Cancel.
// - The file under the session is no longer the one it read: when none
//   stands at the path, every slot goes into a new file
//   (Note::FileDeleted); when another file stands there, only the changed
//   slots are stored into it, as above, and the others show its texts
//   (Note::FileReplaced).
class WriteBackSession
{
public:
    enum class State { Closed, OnRecord, NoCurrentRecord, Adding };
    enum class Answer { Mine, Theirs, TheirsStoreRest, Cancel };

    // How the last call that returned false ended.
    enum class Stop {
        None,        // nothing to tell (closed, say)
        Failed,      // fault() says why
        Cancelled,   // the user cancelled at a clash: nothing stored
        KeptTheirs,  // the user kept the file's texts: shown, nothing stored yet
    };

    // Another program stored a third text in these fields since the session
    // read them: each with the text it holds now, and what the front end
    // would store.
    struct Clash
    {
        QList<GradeStore::Clash> changed;
        QHash<QString, QString> typed;
    };

    struct Note
    {
        enum class Kind { LeftOut, FileDeleted, FileReplaced };
        Kind kind = Kind::LeftOut;
        QList<QPair<QString, qint64>> leftOut;   // LeftOut: each field with its length
        bool typedInto = false;                   // FileReplaced: some slot was changed and stored
    };

    // The front end's side: whether a slot's box still stands, its text,
    // and showing a text in it (which is no change of the user's).
    struct View
    {
        std::function<bool(int slot)> present;
        std::function<QString(int slot)> text;
        std::function<void(int slot, const QString &text)> show;
    };

    // Which file the session works on and how. The front end decides which
    // file that is: `path` is asked afresh at each opening and gives the
    // path, or the fault that refuses the front end's name for it.
    struct Place
    {
        std::function<StoreResult<QString>()> path;
        GradeStore::Access access = GradeStore::Access::ReadWrite;
        // The longest text a slot is given; a longer one is left out.
        qsizetype bound = GradeStore::Unbounded;

        // The file at `path`, whatever the environment says later.
        static Place at(const QString &path, GradeStore::Access access = GradeStore::Access::ReadWrite,
                        qsizetype bound = GradeStore::Unbounded);
    };

    explicit WriteBackSession(Place place);
    ~WriteBackSession();
    Q_DISABLE_COPY_MOVE(WriteBackSession)

    void setView(View view);
    // Unset, a clash is not overwritten and the write-back fails.
    void setAsk(std::function<Answer(const Clash &)> ask);
    void setNote(std::function<void(const Note &)> note);

    int addSlot(const QString &field);   // before open()
    void markChanged(int slot);
    bool isChanged(int slot) const;

    bool open();
    bool writeBack();
    void close();
    bool moveFirst();
    bool movePrevious();
    bool moveNext();
    bool moveLast();
    bool clearAll();
    bool deleteRecord();
    bool moveNextRecord();
    void addNew();
    bool update();

    State state() const;
    int recordCount() const;
    bool wasCancelled() const;   // the last write-back stopped on the user's answer
    Stop lastStop() const;
    const StoreFault &fault() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace velmora
