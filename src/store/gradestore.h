// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datafile.h"
#include "store/gradefigures.h"
#include "store/storefault.h"
#include "store/statementtimelimit.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QPair>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;
class QSqlQuery;

namespace velmora {

// The database file that holds every figure: one SQLite file, Gpa.sqlite, in
// the user's data folder (DataFile), with table "GPA" of 142 text columns
// named by GradeRecord.
//
// open() reaches that file through any letter-case form of the name the data
// screens use ("C:\Program Files\gpa\Gpa.mdb"); it creates the folder, the
// file (mode 0600), the table and one empty record on first start, and gives
// a table without a record its one empty record. A file that is not a
// database, or whose table does not have the shape TableShape asks for, or
// that belongs to another user, is reported and left as it is, its mode
// too; an accepted file of the user's loses group and other access. Every change is one committed transaction
// (rollback journal, synchronous=FULL); the file is shared with other
// programs, which may hold it locked for up to busyTimeout() milliseconds.
// Every statement is bounded in time (StatementTimeLimit): it may wait for a
// lock up to the busy timeout and then run for up to statementTimeLimit().
//
// Each GradeStore owns one uniquely named connection, removed by close().
// Every call that fails returns false and leaves its fault in fault(): a
// code with its detail, from which the screens make their messages.
class GradeStore
{
public:
    // Why the last call failed, and what the user was doing.
    using Fault = StoreFault::Code;
    using Action = StoreFault::Action;

    // The names under which the data screens know the figures' file, in
    // their letter case: the main screen's, the first term's screen's and
    // that of the screens of terms 2 to 10.
    static constexpr QLatin1String MainScreenFileName{"C:\\Program Files\\gpa\\Gpa.mdb"};
    static constexpr QLatin1String FirstTermFileName{"C:\\Program Files\\GPA\\Gpa.mdb"};
    static constexpr QLatin1String OtherTermsFileName{"C:\\Program Files\\gpa\\GPA.mdb"};

    static constexpr QLatin1String TableName{"GPA"};
    static constexpr QLatin1String FileName = DataFile::FileName;
    static constexpr QLatin1String ConnectionPrefix{"velmora-store-"};

    // The longest text a box is given, in characters. A line edit lays out
    // its whole text: a million characters take about a second to show,
    // ten million ten seconds and hundreds of megabytes.
    static constexpr qsizetype MaxBoxText = 1'000'000;

    static QString dataFilePath();
    static bool isKnownName(const QString &databaseName);

    static int busyTimeout();            // milliseconds; 3000 unless set
    static void setBusyTimeout(int milliseconds);
    static int statementTimeLimit();     // milliseconds past the busy timeout; 5000 unless set
    static void setStatementTimeLimit(int milliseconds);

    GradeStore();
    ~GradeStore();
    Q_DISABLE_COPY_MOVE(GradeStore)

    // Opens the figures' file under the name a data screen gives it.
    bool open(const QString &databaseName);
    void close();
    bool isOpen() const;
    QString connectionName() const { return m_connectionName; }

    // The cursor's records: their row ids in the table's order.
    bool recordIds(QList<qint64> *ids);

    // Every field of one record, each text whole, read in one transaction
    // (a deferred one, which takes no write lock): the texts are of one
    // moment even while another program writes to the file.
    bool load(qint64 id, GradeFigures *figures);

    // Stores `fields` of `figures` into one record: updateRecord() with
    // their texts, `shown` and `changedElsewhere` as there.
    bool save(qint64 id, const GradeFigures &figures, const QStringList &fields,
              const QHash<QString, QString> &shown = {},
              QList<QPair<QString, QString>> *changedElsewhere = nullptr);

    // Adds a record holding `figures`.
    bool insert(const GradeFigures &figures, qint64 *id);

    // The texts of `fields` (GradeRecord names) of one record; a field that
    // holds no value reads as the empty text. A field longer than MaxBoxText
    // is not fetched at all: it reads as the empty text, and `tooLong`, when
    // given, gets its name with its length in characters.
    bool readRecord(qint64 id, const QStringList &fields, QStringList *texts,
                    QHash<QString, qint64> *tooLong = nullptr);

    // Writes the given field texts into one record, in one transaction.
    // `shown` holds, for some of these fields, the text the screen read from
    // the file: when another program has since stored a third text in one of
    // them, nothing is written, the fault is ChangedElsewhere and
    // `changedElsewhere` gets each such field with the text it holds now.
    bool updateRecord(qint64 id, const QList<QPair<QString, QString>> &texts,
                      const QHash<QString, QString> &shown = {},
                      QList<QPair<QString, QString>> *changedElsewhere = nullptr);

    // Adds a record whose fields hold `texts` and the empty text elsewhere.
    bool insertRecord(const QHash<QString, QString> &texts, qint64 *id);

    bool deleteRecord(qint64 id);

    // "Clear All": every record of the table gives way to one whose fields
    // are all empty, in one transaction; `id` gets the new record's.
    bool clearRecords(qint64 *id);

    // The file this store opened; invalid while it is closed.
    DataFile::Identity fileIdentity() const { return m_identity; }

    Fault lastFault() const { return m_fault.code; }
    const StoreFault &fault() const { return m_fault; }

private:
    enum class Schema { Empty, WithTable, WithoutTable };

    QSqlDatabase database() const;
    bool openAs(Action action);
    bool connect(Action action);
    bool readSchema(QSqlDatabase &db, Action action, Schema *schema);
    bool prepareTable(Action action);
    bool checkShape(Action action);
    bool findChanges(QSqlDatabase &db, qint64 id, const QList<QPair<QString, QString>> &texts,
                     const QHash<QString, QString> &shown,
                     QList<QPair<QString, QString>> *changedElsewhere);
    // Every statement is prepared and run through these, which start its
    // time limit afresh.
    bool prepare(QSqlQuery &query, const QString &sql);
    bool run(QSqlQuery &query);
    bool run(QSqlQuery &query, const QString &sql);
    bool insertRow(QSqlDatabase &db, Action action, const QHash<QString, QString> &texts,
                   qint64 *id);
    bool inTransaction(Action action, const std::function<bool(QSqlDatabase &)> &work);
    bool exec(QSqlDatabase &db, Action action, const QString &sql);
    bool fail(Action action, Fault fault, const QString &detail = {});
    bool fail(Action action, const QSqlError &error);
    bool ensureOpen(Action action);

    QString m_connectionName;
    QString m_databaseName;
    StoreFault m_fault;
    bool m_reopenBeforeWrite = false;
    DataFile::Identity m_identity;
    StatementTimeLimit m_limit;
};

} // namespace velmora
