// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datafile.h"
#include "store/gradefigures.h"
#include "store/gradenames.h"
#include "store/graderecord.h"
#include "store/statementtimelimit.h"
#include "store/storefault.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace velmora {

class TableShape;

// The file that holds every figure: one SQLite file with table "GPA" of 142
// text columns named by GradeRecord, at the path the program gives open().
// Where that file is (the XDG rule of DataFile::standardPath(), or a file
// the user names) is decided by the program, never here.
//
// Opened for writing, a missing file is made (mode 0600) with the table and
// one empty record, and a table without a record gets its one empty record.
// Opened read-only, nothing is made, written or narrowed: a missing or
// empty file, a file without the table or without a record is refused. A
// file that is not a database, or whose table does not have the shape
// TableShape asks for, or that belongs to another user, is reported and left
// as it is, its mode too; an accepted file of the user's, opened for
// writing, loses group and other access. Every change is one committed
// transaction (rollback journal, synchronous=FULL); the file is shared with
// other programs, which may hold it locked for up to busyTimeout()
// milliseconds. Every statement is bounded in time (StatementTimeLimit): it
// may wait for a lock up to the busy timeout and then run for up to
// statementTimeLimit().
//
// The store speaks to SQLite through its C API alone. Every call returns
// its outcome as a value: what it gives, or the StoreFault that stopped it.
class GradeStore
{
public:
    using Fault = StoreFault::Code;
    using Action = StoreFault::Action;

    static constexpr QLatin1String TableName = GradeRecord::TableName;
    static constexpr qsizetype Unbounded = -1;

    enum class Access {
        ReadOnly,     // reads; never writes, makes or narrows anything
        ReadWrite,    // reads and writes; a missing file is made in its folder
        DataFolder,   // ReadWrite in Velmora's own data folder: the folders on
                      // the way are made (0700) and the folder kept private
    };

    // A field left out of a load: too long for the bound, never decoded.
    struct LeftOut
    {
        QString field;
        qint64 length = 0;   // in characters (bytes for a blob); in UTF-16
                             // units where those are more
        friend bool operator==(const LeftOut &, const LeftOut &) = default;
    };

    struct Loaded
    {
        GradeFigures figures;    // a field left out reads as the empty text
        QList<LeftOut> leftOut;  // in table order
    };

    // A field that another program changed since the caller read it.
    struct Clash
    {
        QString field;
        QString inFile;   // the text the file holds now
        friend bool operator==(const Clash &, const Clash &) = default;
    };

    static int busyTimeout();            // milliseconds; 3000 unless set
    static void setBusyTimeout(int milliseconds);
    static int statementTimeLimit();     // milliseconds past the busy timeout; 5000 unless set
    static void setStatementTimeLimit(int milliseconds);

    GradeStore();
    ~GradeStore();
    Q_DISABLE_COPY_MOVE(GradeStore)

    // Opens the figures' file at `path`.
    StoreResult<> open(const QString &path, Access access = Access::ReadWrite);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    Access access() const { return m_access; }

    // The table's records: their row ids in the table's order.
    StoreResult<QList<qint64>> recordIds();

    // Every field of one record, read in one transaction (a deferred one,
    // which takes no write lock): the texts are of one moment even while
    // another program writes to the file. With a `bound`, the length of
    // each field is asked first, and a field longer than `bound` characters
    // (or UTF-16 units) is never decoded: it reads as the empty text and is
    // listed in leftOut with its length.
    StoreResult<Loaded> load(qint64 id, qsizetype bound = Unbounded);

    // Stores into one record, in one transaction, every field whose text in
    // `edited` differs from `read` (what the caller loaded), and every field
    // named in `unread` (fields the caller never read, such as those left
    // out of a load: written as `edited` holds them, whatever the file
    // holds). A field that the file no longer holds as `read` has it, and
    // not as `edited` has it either, is a clash: then nothing is written,
    // the fault is ChangedElsewhere and the value lists every clash.
    StoreResult<QList<Clash>> save(qint64 id, const GradeFigures &read, const GradeFigures &edited,
                                   const QStringList &unread = {});

    // The names beside the figures (GradeNames), in table "Names" of the
    // same file, read in one deferred transaction as load() reads. A file
    // without the table holds no names: every name reads empty, with no
    // fault; so does a table without a record (the first one counts where
    // there are more). A table that is not in the shape TableShape asks for
    // is refused (WrongShape, FieldMissing) and read no further. With a
    // `bound`, a text longer than it is never decoded: it reads as the
    // empty text and is listed in `leftOut` with its length.
    StoreResult<GradeNames> loadNames(qsizetype bound = Unbounded, QList<LeftOut> *leftOut = nullptr);

    // Stores every name whose text in `edited` differs from `read`, in one
    // transaction, only where the file still holds it as `read` has it (or
    // as `edited` has it): else nothing is written, the fault is
    // ChangedElsewhere and the value lists every clash, as save() does. The
    // table and its one record are made on the first write of a name; a
    // file without the table is left as it is while every name to write is
    // empty. Table "GPA" is not touched.
    StoreResult<QList<Clash>> saveNames(const GradeNames &read, const GradeNames &edited);

    // save() of the figures and saveNames() of the names in one
    // transaction: both are written, or neither (a clash in either stops
    // both, and every clash is listed).
    StoreResult<QList<Clash>> saveWithNames(qint64 id, const GradeFigures &read, const GradeFigures &edited,
                                            const GradeNames &readNames, const GradeNames &editedNames);

    // Adds a record holding `figures`; gives its row id.
    StoreResult<qint64> insert(const GradeFigures &figures);

    StoreResult<> deleteRecord(qint64 id);

    // "Clear All": every record of the table gives way to one whose fields
    // are all empty, in one transaction; gives the new record's row id.
    // The names (table "Names") stay as they are.
    StoreResult<qint64> clearRecords();

    // The file this store opened; invalid while it is closed.
    DataFile::Identity fileIdentity() const { return m_identity; }

private:
    enum class Schema { Empty, WithTable, WithoutTable };
    struct FiguresWrite;
    struct NamesWrite;

    StoreFault openAs(Action action);
    StoreFault connect(Action action);
    StoreFault readSchema(Action action, Schema *schema);
    StoreFault prepareTable(Action action);
    StoreFault checkShape(Action action);
    StoreFault shapeFault(Action action, const TableShape &shape);
    StoreFault readRow(Action action, const QString &table, const QStringList &fields, qint64 id, qsizetype bound,
                       QStringList *texts, QList<LeftOut> *leftOut);
    StoreFault findNames(Action action, bool *table, qint64 *id);
    StoreResult<QList<Clash>> write(FiguresWrite *figures, NamesWrite *names);
    StoreFault checkFigures(const FiguresWrite &figures, QList<Clash> *clashes, QStringList *described);
    StoreFault writeFigures(const FiguresWrite &figures);
    StoreFault checkNames(NamesWrite &names, QList<Clash> *clashes, QStringList *described);
    StoreFault writeNames(const NamesWrite &names);
    StoreFault hasRecord(Action action, bool *found);
    StoreFault insertRow(Action action, const GradeFigures &figures, qint64 *id);
    StoreFault inTransaction(Action action, const std::function<StoreFault()> &work);
    StoreFault exec(Action action, const char *sql);
    StoreFault ensureOpen(Action action);
    StoreFault fail(Action action, Fault fault, const QString &detail = {});
    StoreFault engineFault(Action action, int result);

    sqlite3 *m_db = nullptr;
    QString m_path;
    Access m_access = Access::ReadWrite;
    bool m_reopenBeforeWrite = false;
    DataFile::Identity m_identity;
    StatementTimeLimit m_limit;
};

} // namespace velmora
