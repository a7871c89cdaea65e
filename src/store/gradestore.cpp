// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradestore.h"

#include "store/graderecord.h"
#include "store/tableshape.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

// The name under which every data screen knows the figures' file; the screens
// differ only in its letter case.
constexpr QLatin1String ScreenFileName{"C:\\Program Files\\gpa\\Gpa.mdb"};

// SQLite's primary result codes (the low byte of an extended code).
enum SqliteCode {
    SqliteCorrupt = 11,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteInterrupt = 9,
    SqliteFull = 13,
    SqliteNotADatabase = 26,
};
constexpr int SqliteReadOnlyMoved = 1032;   // SQLITE_READONLY_DBMOVED
constexpr int SqliteReadOnlyDirectory = 1544;   // SQLITE_READONLY_DIRECTORY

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

QString secondsText(int milliseconds)
{
    if (milliseconds == 1000)
        return QStringLiteral("1 second");
    return QStringLiteral("%1 seconds").arg(milliseconds / 1000.0);
}

} // namespace

QString GradeStore::dataFilePath()
{
    return DataFile::path();
}

bool GradeStore::isKnownName(const QString &databaseName)
{
    return databaseName.compare(ScreenFileName, Qt::CaseInsensitive) == 0;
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
    m_fault = Fault::None;
    m_message.clear();
    m_reopenBeforeWrite = false;

    if (!isKnownName(m_databaseName))
        return fail(action, Fault::UnknownName, m_databaseName);
    if (!makeFile(action) || !connect(action))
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

// First start: the folders and an empty file of mode 0600, which SQLite
// then takes as an empty database. Only a regular file is ever opened.
bool GradeStore::makeFile(Action action)
{
    QString detail;
    switch (DataFile::prepare(&detail)) {
    case DataFile::Outcome::Ready:
        return true;
    case DataFile::Outcome::CannotCreateFolder:
        return fail(action, Fault::CannotCreateFolder, detail);
    case DataFile::Outcome::CannotCreateFile:
        return fail(action, Fault::CannotCreateFile, detail);
    case DataFile::Outcome::NotAFile:
        return fail(action, Fault::NotAFile, detail);
    case DataFile::Outcome::FolderOfAnotherUser:
        return fail(action, Fault::FolderOfAnotherUser, detail);
    case DataFile::Outcome::FileOfAnotherUser:
        return fail(action, Fault::FileOfAnotherUser, detail);
    }
    return false;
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
    const auto isBrandNew = [] { return QFileInfo(dataFilePath()).size() == 0; };
    if (schema == Schema::Empty && isBrandNew()) {
        const bool made = inTransaction(action, [&](QSqlDatabase &tx) {
            Schema again;
            if (!readSchema(tx, action, &again))
                return false;
            if (again != Schema::Empty || !isBrandNew())
                return true;   // another copy of the program made it meanwhile
            QStringList columns;
            for (const QString &field : GradeRecord::fieldNames())
                columns.append(quoted(field) + QLatin1String(" TEXT"));
            return exec(tx, action, QStringLiteral("CREATE TABLE \"%1\" (%2)")
                                        .arg(TableName, columns.join(QLatin1String(", "))))
                && insertRow(tx, action, {}, nullptr);
        });
        if (!made || !readSchema(db, action, &schema))
            return false;
    }
    if (schema == Schema::Empty && !hasDatabaseHeader())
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

// SQLite writes its journal beside the file: a folder the user cannot write
// to stops every save of a file that is writable itself.
bool GradeStore::isFolderReadOnly()
{
    const QByteArray file = QFile::encodeName(dataFilePath());
    const QByteArray folder = QFile::encodeName(QFileInfo(dataFilePath()).absolutePath());
    // As the effective user, whom the file system asks.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0
        && ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0;
}

bool GradeStore::hasDatabaseHeader()
{
    QFile file(dataFilePath());
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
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
    m_fault = fault;
    const QString named = fault == Fault::UnknownName ? quoted(detail) : dataFilePath();
    m_message = message(action, fault, named, detail);
    if (fault == Fault::ReadOnly || fault == Fault::FolderReadOnly || fault == Fault::FileMoved)
        m_reopenBeforeWrite = true;
    return false;
}

bool GradeStore::fail(Action action, const QSqlError &error)
{
    const int code = error.nativeErrorCode().toInt();
    switch (code & 0xff) {
    case SqliteBusy:
    case SqliteLocked:
        return fail(action, Fault::Locked);
    case SqliteReadOnly:
        if (code == SqliteReadOnlyMoved)
            return fail(action, Fault::FileMoved);
        return fail(action, isFolderReadOnly() ? Fault::FolderReadOnly : Fault::ReadOnly);
    case SqliteFull:
        return fail(action, Fault::DiskFull);
    case SqliteNotADatabase:
    case SqliteCorrupt:
        return fail(action, Fault::NotADatabase);
    case SqliteInterrupt:
        if (m_limit.expired())
            return fail(action, Fault::TooSlow);
        break;
    default:
        break;
    }
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return fail(action, Fault::Other, text);
}

// "<what could not be done> <file>: <reason>.\n<what became of the figures>"
QString GradeStore::message(Action action, Fault fault, const QString &path, const QString &detail)
{
    QString lead;
    QString outcome;
    switch (action) {
    case Action::Open:
        lead = QStringLiteral("Velmora could not open %1");
        outcome = QStringLiteral("Anything you type on this screen is kept, and saved once the "
                                 "file can be opened.");
        break;
    case Action::Read:
        lead = QStringLiteral("Velmora could not read your figures from %1");
        outcome = QStringLiteral("The boxes still show what they showed before.");
        break;
    case Action::Save:
        lead = QStringLiteral("Velmora could not save your figures to %1");
        outcome = QStringLiteral("Your figures are still on the screen; the file keeps what it "
                                 "held before.");
        break;
    case Action::Clear:
        lead = QStringLiteral("Velmora could not clear the figures in %1");
        outcome = QStringLiteral("The figures in the file have not been cleared.");
        break;
    }

    QString reason;
    switch (fault) {
    case Fault::None:
        return {};
    case Fault::UnknownName:
        reason = QStringLiteral("that is not the file that holds your figures; Velmora keeps "
                                "them in %1").arg(dataFilePath());
        break;
    case Fault::CannotCreateFolder:
        reason = QStringLiteral("its folder %1 could not be created (%2)")
                     .arg(QFileInfo(dataFilePath()).absolutePath(), detail);
        break;
    case Fault::CannotCreateFile:
        reason = QStringLiteral("the file could not be created (%1)").arg(detail);
        break;
    case Fault::NotAFile:
        reason = QStringLiteral("Velmora keeps your figures in a regular file, and this is %1, so "
                                "Velmora leaves it as it is").arg(detail);
        break;
    case Fault::NotADatabase:
        reason = QStringLiteral("the file is damaged or is not a database at all, so Velmora "
                                "leaves it as it is");
        break;
    case Fault::TableMissing:
        reason = QStringLiteral("the file has no table \"%1\"").arg(TableName);
        break;
    case Fault::FieldMissing:
        reason = detail;
        break;
    case Fault::WrongShape:
        reason = detail + QStringLiteral(", so Velmora leaves the file as it is");
        break;
    case Fault::RecordMissing:
        reason = QStringLiteral("the record shown on the screen is no longer in table \"%1\"; "
                                "another program may have removed it").arg(TableName);
        break;
    case Fault::ReadOnly:
        reason = QStringLiteral("the file is read-only");
        break;
    case Fault::FolderReadOnly:
        reason = QStringLiteral("its folder %1 is read-only, and Velmora saves by writing a "
                                "journal beside the file").arg(QFileInfo(dataFilePath()).absolutePath());
        break;
    case Fault::FolderOfAnotherUser:
        reason = QStringLiteral("its folder %1 belongs to %2, who could read and change your "
                                "figures there, so Velmora does not use it")
                     .arg(QFileInfo(dataFilePath()).absolutePath(), detail);
        break;
    case Fault::FileOfAnotherUser:
        reason = QStringLiteral("the file belongs to %1, who could read and change your figures "
                                "in it, so Velmora leaves it as it is").arg(detail);
        break;
    case Fault::FileMoved:
        reason = QStringLiteral("the file was moved or deleted while Velmora was using it");
        break;
    case Fault::Locked:
        reason = QStringLiteral("another program kept the file locked for more than %1")
                     .arg(secondsText(s_busyTimeout));
        break;
    case Fault::DiskFull:
        reason = QStringLiteral("the disk is full");
        break;
    case Fault::TooSlow:
        reason = QStringLiteral("the file took longer than %1 to answer, so Velmora stopped "
                                "waiting for it").arg(secondsText(s_statementTimeLimit));
        break;
    case Fault::ChangedElsewhere:
        reason = QStringLiteral("another program changed %1 in the file since this screen read "
                                "it, and Velmora does not overwrite such a change without asking")
                     .arg(detail);
        break;
    case Fault::Other:
        reason = QStringLiteral("the database engine reported \"%1\"").arg(detail);
        break;
    }
    return lead.arg(path) + QLatin1String(": ") + reason + QLatin1String(".\n") + outcome;
}

} // namespace velmora
