// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradestore.h"

#include "store/firstfile.h"
#include "store/graderecord.h"
#include "store/sqlitefault.h"
#include "store/tableshape.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

#include <sqlite3.h>

namespace velmora {

namespace {

int s_busyTimeout = 3000;
int s_statementTimeLimit = 5000;
int s_connectionCount = 0;

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A bound value for a field text: never a null string, which SQLite would
// store as no value.
// Texts cross to the file as UTF-8 bytes cast to TEXT and come back as the
// same bytes: handed over as UTF-16, SQLite takes a leading U+FEFF or U+FFFE
// for a byte-order mark, drops it or swaps every character.
QByteArray fieldText(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return bytes.isNull() ? QByteArray("") : bytes;
}

QString decodeFieldText(const QByteArray &bytes)
{
    // A leading U+FEFF is part of the text, not a mark to skip.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return bytes.isEmpty() ? QStringLiteral("") : QString(decode(bytes));
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QString textColumns(const QStringList &fields)
{
    QStringList columns;
    columns.reserve(fields.size());
    for (const QString &field : fields)
        columns.append(QStringLiteral("CAST(\"%1\" AS BLOB)").arg(field));
    return columns.join(QLatin1String(", "));
}

QString columnList(const QStringList &fields)
{
    QStringList columns;
    columns.reserve(fields.size());
    for (const QString &field : fields)
        columns.append(quoted(field));
    return columns.join(QLatin1String(", "));
}

} // namespace

QString GradeStore::dataFilePath()
{
    return DataFile::path();
}

bool GradeStore::isKnownName(const QString &databaseName)
{
    // The screens' names differ only in letter case.
    return databaseName.compare(MainScreenFileName, Qt::CaseInsensitive) == 0;
}

int GradeStore::busyTimeout()
{
    return s_busyTimeout;
}

void GradeStore::setBusyTimeout(int milliseconds)
{
    s_busyTimeout = milliseconds;
}

int GradeStore::statementTimeLimit()
{
    return s_statementTimeLimit;
}

void GradeStore::setStatementTimeLimit(int milliseconds)
{
    s_statementTimeLimit = milliseconds;
}

GradeStore::GradeStore()
    : m_connectionName(ConnectionPrefix + QString::number(++s_connectionCount))
{
}

GradeStore::~GradeStore()
{
    close();
}

QSqlDatabase GradeStore::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool GradeStore::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

bool GradeStore::open(const QString &databaseName)
{
    m_databaseName = databaseName;
    return openAs(Action::Open);
}

bool GradeStore::openAs(Action action)
{
    close();
    m_fault = {};
    m_reopenBeforeWrite = false;

    if (!isKnownName(m_databaseName))
        return fail(action, Fault::UnknownName, m_databaseName);
    QString detail;
    if (const Fault fault = FirstFile::prepare(&detail); fault != Fault::None)
        return fail(action, fault, detail);
    if (!connect(action))
        return false;
    if (!prepareTable(action)) {
        close();
        return false;
    }
    DataFile::narrowFile(m_identity);
    return true;
}

void GradeStore::close()
{
    m_identity = {};
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    m_limit.detach();   // before the connection's handle goes
    database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Opens the existing file read-write (mode=rw never creates one), shared, and
// waits up to the busy timeout for another program's lock.
bool GradeStore::connect(Action action)
{
    bool ready = false;
    QSqlError error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(QUrl::fromLocalFile(dataFilePath()).toString(QUrl::FullyEncoded)
                           + QLatin1String("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(s_busyTimeout));
        if (db.open()) {
            m_limit.attach(db, s_busyTimeout + s_statementTimeLimit);
            ready = exec(db, action, QStringLiteral("PRAGMA synchronous = FULL"));
        } else {
            error = db.lastError();
        }
    }
    if (ready) {
        m_identity = DataFile::identity();
        return true;
    }
    close();
    return error.isValid() ? fail(action, error) : false;
}

bool GradeStore::readSchema(QSqlDatabase &db, Action action, Schema *schema)
{
    QSqlQuery query(db);
    if (!run(query, QStringLiteral("SELECT type, name FROM sqlite_master")))
        return fail(action, query.lastError());
    *schema = Schema::Empty;
    while (query.next()) {
        // A view by that name is there too, and TableShape says what it is.
        const QString type = query.value(0).toString();
        const bool isTable = type == QLatin1String("table") || type == QLatin1String("view");
        if (isTable && query.value(1).toString().compare(TableName, Qt::CaseInsensitive) == 0) {
            *schema = Schema::WithTable;
            return true;
        }
        *schema = Schema::WithoutTable;
    }
    return true;
}

// A brand-new file (no bytes at all) gets the table and its one empty record
// in one transaction. Anything else without table "GPA" is someone else's
// and is reported, never written to: SQLite also takes a file of a few bytes
// for an empty database.
bool GradeStore::prepareTable(Action action)
{
    QSqlDatabase db = database();
    Schema schema;
    if (!readSchema(db, action, &schema))
        return false;
    if (schema == Schema::Empty && FirstFile::isBrandNew()) {
        const bool made = inTransaction(action, [&](QSqlDatabase &tx) {
            Schema again;
            if (!readSchema(tx, action, &again))
                return false;
            if (again != Schema::Empty || !FirstFile::isBrandNew())
                return true;   // another copy of the program made it meanwhile
            return exec(tx, action, FirstFile::createTableStatement(TableName))
                && insertRow(tx, action, {}, nullptr);
        });
        if (!made || !readSchema(db, action, &schema))
            return false;
    }
    if (schema == Schema::Empty && !FirstFile::hasDatabaseHeader())
        return fail(action, Fault::NotADatabase);
    if (schema != Schema::WithTable)
        return fail(action, Fault::TableMissing);
    if (!checkShape(action))
        return false;

    const QString anyRecord = QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(TableName);
    auto hasRecord = [&](QSqlDatabase &on, bool *found) {
        QSqlQuery query(on);
        if (!run(query, anyRecord) || !query.next())
            return fail(action, query.lastError());
        *found = query.value(0).toBool();
        return true;
    };
    bool found = false;
    if (!hasRecord(db, &found))
        return false;
    if (found)
        return true;
    return inTransaction(action, [&](QSqlDatabase &tx) {
        bool foundNow = false;
        if (!hasRecord(tx, &foundNow))
            return false;
        return foundNow || insertRow(tx, action, {}, nullptr);
    });
}

// Nothing has been written to the file before its shape passes.
bool GradeStore::checkShape(Action action)
{
    m_limit.restart();
    const TableShape shape = TableShape::check(database(), TableName);
    switch (shape.verdict()) {
    case TableShape::Verdict::Usable:
        return true;
    case TableShape::Verdict::NoTable:
        return fail(action, Fault::TableMissing);
    case TableShape::Verdict::FieldsMissing:
        return fail(action, Fault::FieldMissing, shape.reason());
    case TableShape::Verdict::Refused:
        return fail(action, Fault::WrongShape, shape.reason());
    case TableShape::Verdict::Unreadable:
        break;
    }
    return fail(action, shape.error());
}

bool GradeStore::recordIds(QList<qint64> *ids)
{
    if (!ensureOpen(Action::Read))
        return false;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!run(query, QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(TableName)))
        return fail(Action::Read, query.lastError());
    ids->clear();
    while (query.next())
        ids->append(query.value(0).toLongLong());
    if (query.lastError().isValid())
        return fail(Action::Read, query.lastError());
    return true;
}

// Two looks at the record: the length of each field first, which SQLite
// works out without handing the text over, then the texts short enough for
// a box. A field of hundreds of millions of characters thus never becomes a
// string here.
bool GradeStore::readRecord(qint64 id, const QStringList &fields, QStringList *texts,
                            QHash<QString, qint64> *tooLong)
{
    texts->clear();
    if (tooLong)
        tooLong->clear();
    if (fields.isEmpty())
        return true;
    Q_ASSERT(std::all_of(fields.cbegin(), fields.cend(), GradeRecord::isField));
    if (!ensureOpen(Action::Read))
        return false;

    // length() counts characters in a text, bytes in anything else.
    QStringList lengths;
    lengths.reserve(fields.size());
    for (const QString &field : fields)
        lengths.append(QStringLiteral("length(%1)").arg(quoted(field)));
    QList<qint64> length;
    {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        prepare(query, QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?")
                           .arg(lengths.join(QLatin1String(", ")), TableName));
        query.addBindValue(id);
        if (!run(query))
            return fail(Action::Read, query.lastError());
        if (!query.next()) {
            if (query.lastError().isValid())
                return fail(Action::Read, query.lastError());
            return fail(Action::Read, Fault::RecordMissing);
        }
        for (int i = 0; i < fields.size(); ++i)
            length.append(query.value(i).toLongLong());   // no value: 0
    }

    QStringList wanted;
    for (int i = 0; i < fields.size(); ++i) {
        if (length.at(i) <= MaxBoxText)
            wanted.append(fields.at(i));
    }
    QHash<QString, QString> fetched;
    if (!wanted.isEmpty()) {
        QSqlQuery query(database());
        query.setForwardOnly(true);
        prepare(query, QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?")
                           .arg(textColumns(wanted), TableName));
        query.addBindValue(id);
        if (!run(query))
            return fail(Action::Read, query.lastError());
        if (!query.next()) {
            if (query.lastError().isValid())
                return fail(Action::Read, query.lastError());
            return fail(Action::Read, Fault::RecordMissing);
        }
        for (int i = 0; i < wanted.size(); ++i)
            fetched.insert(wanted.at(i), decodeFieldText(query.value(i).toByteArray()));   // no value reads as ""
    }

    texts->reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const QString &field = fields.at(i);
        QString text = fetched.value(field);
        // Characters beyond the first 65,536 count twice in a QString.
        if (!fetched.contains(field) || text.size() > MaxBoxText) {
            if (tooLong)
                tooLong->insert(field, std::max<qint64>(length.at(i), text.size()));
            text = QStringLiteral("");
        }
        texts->append(text);
    }
    return true;
}

// One statement inside BEGIN (deferred): SQLite takes the read lock at the
// SELECT and keeps it to the COMMIT, so no writer comes between the fields.
// Straight on SQLite's handle: the Qt driver would describe the 142 columns
// afresh at every read, which costs more than the read itself.
bool GradeStore::load(qint64 id, GradeFigures *figures)
{
    if (!ensureOpen(Action::Read))
        return false;
    sqlite3 *db = handleOf(database());
    if (!db)
        return fail(Action::Read, Fault::Other, QStringLiteral("the SQLite driver gave no handle"));
    const auto engineFault = [&] {
        return fail(Action::Read, QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)),
                                            QSqlError::StatementError,
                                            QString::number(sqlite3_extended_errcode(db))));
    };
    static const QByteArray select = QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?")
                                         .arg(textColumns(GradeRecord::fieldNames()), TableName)
                                         .toUtf8();
    m_limit.restart();
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return engineFault();
    QStringList texts;
    bool read = false;
    sqlite3_stmt *statement = nullptr;
    m_limit.restart();
    int result = sqlite3_prepare_v2(db, select.constData(), int(select.size()), &statement, nullptr);
    if (result == SQLITE_OK) {
        sqlite3_bind_int64(statement, 1, id);
        m_limit.restart();
        result = sqlite3_step(statement);
    }
    if (result == SQLITE_ROW) {
        const int count = sqlite3_column_count(statement);
        texts.reserve(count);
        for (int i = 0; i < count; ++i) {
            const auto *bytes = static_cast<const char *>(sqlite3_column_blob(statement, i));
            const int size = sqlite3_column_bytes(statement, i);
            texts.append(decodeFieldText(QByteArray::fromRawData(bytes, size)));   // no value reads as ""
        }
        read = true;
    } else if (result == SQLITE_DONE) {
        fail(Action::Read, Fault::RecordMissing);
    } else {
        engineFault();
    }
    sqlite3_finalize(statement);
    if (read) {
        m_limit.restart();
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            *figures = *GradeFigures::fromTexts(texts);
            return true;
        }
        engineFault();
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);   // may find none left to undo
    return false;
}

bool GradeStore::save(qint64 id, const GradeFigures &figures, const QStringList &fields,
                      const QHash<QString, QString> &shown,
                      QList<QPair<QString, QString>> *changedElsewhere)
{
    QList<QPair<QString, QString>> texts;
    texts.reserve(fields.size());
    for (const QString &field : fields)
        texts.append({field, figures.text(field)});
    return updateRecord(id, texts, shown, changedElsewhere);
}

bool GradeStore::insert(const GradeFigures &figures, qint64 *id)
{
    QHash<QString, QString> texts;
    const QStringList &fields = GradeRecord::fieldNames();
    for (qsizetype i = 0; i < fields.size(); ++i)
        texts.insert(fields.at(i), figures.texts().at(i));
    return insertRecord(texts, id);
}

bool GradeStore::updateRecord(qint64 id, const QList<QPair<QString, QString>> &texts,
                              const QHash<QString, QString> &shown,
                              QList<QPair<QString, QString>> *changedElsewhere)
{
    if (texts.isEmpty())
        return true;
    if (!ensureOpen(Action::Save))
        return false;
    QStringList assignments;
    for (const auto &[field, text] : texts) {
        Q_ASSERT(GradeRecord::isField(field));
        assignments.append(quoted(field) + QLatin1String(" = CAST(? AS TEXT)"));
    }
    const QString sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?")
                            .arg(TableName, assignments.join(QLatin1String(", ")));
    return inTransaction(Action::Save, [&](QSqlDatabase &db) {
        if (!findChanges(db, id, texts, shown, changedElsewhere))
            return false;
        QSqlQuery query(db);
        prepare(query, sql);
        for (const auto &[field, text] : texts)
            query.addBindValue(fieldText(text));
        query.addBindValue(id);
        if (!run(query))
            return fail(Action::Save, query.lastError());
        if (query.numRowsAffected() == 0)
            return fail(Action::Save, Fault::RecordMissing);
        return true;
    });
}

// Inside the write transaction, so that no other program can store a text
// between this look and the write.
bool GradeStore::findChanges(QSqlDatabase &db, qint64 id, const QList<QPair<QString, QString>> &texts,
                             const QHash<QString, QString> &shown,
                             QList<QPair<QString, QString>> *changedElsewhere)
{
    QStringList fields;
    QStringList typed;
    for (const auto &[field, text] : texts) {
        if (shown.contains(field)) {
            fields.append(field);
            typed.append(text);
        }
    }
    if (fields.isEmpty())
        return true;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    prepare(query, QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?").arg(textColumns(fields), TableName));
    query.addBindValue(id);
    if (!run(query))
        return fail(Action::Save, query.lastError());
    if (!query.next())
        return query.lastError().isValid() ? fail(Action::Save, query.lastError())
                                           : fail(Action::Save, Fault::RecordMissing);
    QList<QPair<QString, QString>> changed;
    for (int i = 0; i < fields.size(); ++i) {
        const QString stored = decodeFieldText(query.value(i).toByteArray());
        if (stored != shown.value(fields.at(i)) && stored != typed.at(i))
            changed.append({fields.at(i), stored});
    }
    if (changed.isEmpty())
        return true;
    if (changedElsewhere)
        *changedElsewhere = changed;
    QStringList names;
    for (const auto &[field, stored] : std::as_const(changed))
        names.append(GradeRecord::describe(field));
    return fail(Action::Save, Fault::ChangedElsewhere, names.join(QLatin1String(", ")));
}

bool GradeStore::insertRecord(const QHash<QString, QString> &texts, qint64 *id)
{
    if (!ensureOpen(Action::Save))
        return false;
    return inTransaction(Action::Save, [&](QSqlDatabase &db) {
        return insertRow(db, Action::Save, texts, id);
    });
}

bool GradeStore::insertRow(QSqlDatabase &db, Action action, const QHash<QString, QString> &texts,
                           qint64 *id)
{
    const QStringList &fields = GradeRecord::fieldNames();
    QStringList marks;
    marks.fill(QStringLiteral("CAST(? AS TEXT)"), fields.size());
    QSqlQuery query(db);
    prepare(query, QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                       .arg(TableName, columnList(fields), marks.join(QLatin1String(", "))));
    for (const QString &field : fields)
        query.addBindValue(fieldText(texts.value(field)));
    if (!run(query))
        return fail(action, query.lastError());
    if (id)
        *id = query.lastInsertId().toLongLong();
    return true;
}

bool GradeStore::deleteRecord(qint64 id)
{
    if (!ensureOpen(Action::Clear))
        return false;
    return inTransaction(Action::Clear, [&](QSqlDatabase &db) {
        QSqlQuery query(db);
        prepare(query, QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(TableName));
        query.addBindValue(id);
        return run(query) || fail(Action::Clear, query.lastError());
    });
}

bool GradeStore::clearRecords(qint64 *id)
{
    if (!ensureOpen(Action::Clear))
        return false;
    return inTransaction(Action::Clear, [&](QSqlDatabase &db) {
        return exec(db, Action::Clear, QStringLiteral("DELETE FROM \"%1\"").arg(TableName))
            && insertRow(db, Action::Clear, {}, id);
    });
}

// BEGIN IMMEDIATE takes the write lock up front, so a writer waits for
// another at most once, and either all of `work` reaches the file or none.
bool GradeStore::inTransaction(Action action, const std::function<bool(QSqlDatabase &)> &work)
{
    QSqlDatabase db = database();
    if (!exec(db, action, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (work(db) && exec(db, action, QStringLiteral("COMMIT")))
        return true;
    QSqlQuery rollback(db);
    run(rollback, QStringLiteral("ROLLBACK"));   // may find none left to undo
    return false;
}

bool GradeStore::exec(QSqlDatabase &db, Action action, const QString &sql)
{
    QSqlQuery query(db);
    return run(query, sql) || fail(action, query.lastError());
}

bool GradeStore::prepare(QSqlQuery &query, const QString &sql)
{
    m_limit.restart();
    return query.prepare(sql);
}

bool GradeStore::run(QSqlQuery &query)
{
    m_limit.restart();
    return query.exec();
}

bool GradeStore::run(QSqlQuery &query, const QString &sql)
{
    m_limit.restart();
    return query.exec(sql);
}

// Opens the file again when an earlier attempt left no connection, or when
// the connection met a read-only or moved file: SQLite keeps such a
// connection read-only even after the user has made the file writable.
bool GradeStore::ensureOpen(Action action)
{
    if (isOpen() && !m_reopenBeforeWrite)
        return true;
    return openAs(action);
}

bool GradeStore::fail(Action action, Fault fault, const QString &detail)
{
    m_fault.code = fault;
    m_fault.action = action;
    m_fault.path = fault == Fault::UnknownName ? detail : dataFilePath();
    m_fault.detail = detail;
    m_fault.milliseconds = fault == Fault::Locked ? s_busyTimeout
        : fault == Fault::TooSlow                 ? s_statementTimeLimit
                                                  : 0;
    if (fault == Fault::ReadOnly || fault == Fault::FolderReadOnly || fault == Fault::FileMoved)
        m_reopenBeforeWrite = true;
    return false;
}

bool GradeStore::fail(Action action, const QSqlError &error)
{
    QString detail;
    const Fault fault = sqliteFault(error, dataFilePath(), m_limit.expired(), &detail);
    return fail(action, fault, detail);
}

} // namespace velmora
