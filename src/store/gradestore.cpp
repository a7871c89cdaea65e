#include "store/gradestore.h"

#include "store/graderecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <system_error>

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
    SqliteFull = 13,
    SqliteNotADatabase = 26,
};
constexpr int SqliteReadOnlyMoved = 1032;   // SQLITE_READONLY_DBMOVED

int s_busyTimeout = 3000;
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

QString missingFieldsText(const QStringList &names)
{
    constexpr int Shown = 5;
    if (names.size() == 1)
        return QStringLiteral("table \"%1\" has no field %2").arg(GradeStore::TableName, quoted(names.first()));
    QStringList shown;
    for (const QString &name : names.mid(0, Shown))
        shown.append(quoted(name));
    QString list = shown.join(QLatin1String(", "));
    if (names.size() > Shown)
        list += QStringLiteral(" and %1 more").arg(names.size() - Shown);
    return QStringLiteral("table \"%1\" has no fields %2").arg(GradeStore::TableName, list);
}

} // namespace

QString GradeStore::dataFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
        + FileName;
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
    return true;
}

void GradeStore::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    database().close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// First start: the folder (private to the user) and an empty file of mode
// 0600, which SQLite then takes as an empty database.
bool GradeStore::makeFile(Action action)
{
    const QString path = dataFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        std::error_code error;
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
        if (error)
            return fail(action, Fault::CannotCreateFolder, QString::fromLocal8Bit(error.message()));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (QFileInfo::exists(path))
        return true;
    QFile file(path);
    const bool made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                QFile::ReadOwner | QFile::WriteOwner);
    // Another copy of the program may have made it a moment ago.
    if (!made && !QFileInfo::exists(path))
        return fail(action, Fault::CannotCreateFile, file.errorString());
    return true;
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
        if (db.open())
            ready = exec(db, action, QStringLiteral("PRAGMA synchronous = FULL"));
        else
            error = db.lastError();
    }
    if (ready)
        return true;
    close();
    return error.isValid() ? fail(action, error) : false;
}

bool GradeStore::readSchema(QSqlDatabase &db, Action action, Schema *schema)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT type, name FROM sqlite_master")))
        return fail(action, query.lastError());
    *schema = Schema::Empty;
    while (query.next()) {
        const bool isTable = query.value(0).toString() == QLatin1String("table");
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
    if (!checkFields(action))
        return false;

    const QString anyRecord = QStringLiteral("SELECT EXISTS (SELECT 1 FROM \"%1\")").arg(TableName);
    auto hasRecord = [&](QSqlDatabase &on, bool *found) {
        QSqlQuery query(on);
        if (!query.exec(anyRecord) || !query.next())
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

bool GradeStore::hasDatabaseHeader()
{
    QFile file(dataFilePath());
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

bool GradeStore::checkFields(Action action)
{
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(TableName)))
        return fail(action, query.lastError());
    QSet<QString> columns;
    while (query.next())
        columns.insert(query.value(1).toString().toLower());
    QStringList missing;
    for (const QString &field : GradeRecord::fieldNames()) {
        if (!columns.contains(field))
            missing.append(field);
    }
    if (missing.isEmpty())
        return true;
    return fail(action, Fault::FieldMissing, missing.join(QLatin1Char(' ')));
}

bool GradeStore::recordIds(QList<qint64> *ids)
{
    if (!ensureOpen(Action::Read))
        return false;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(TableName)))
        return fail(Action::Read, query.lastError());
    ids->clear();
    while (query.next())
        ids->append(query.value(0).toLongLong());
    if (query.lastError().isValid())
        return fail(Action::Read, query.lastError());
    return true;
}

bool GradeStore::readRecord(qint64 id, const QStringList &fields, QStringList *texts)
{
    texts->clear();
    if (fields.isEmpty())
        return true;
    Q_ASSERT(std::all_of(fields.cbegin(), fields.cend(), GradeRecord::isField));
    if (!ensureOpen(Action::Read))
        return false;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE rowid = ?")
                      .arg(textColumns(fields), TableName));
    query.addBindValue(id);
    if (!query.exec())
        return fail(Action::Read, query.lastError());
    if (!query.next()) {
        if (query.lastError().isValid())
            return fail(Action::Read, query.lastError());
        return fail(Action::Read, Fault::RecordMissing);
    }
    texts->reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i)
        texts->append(decodeFieldText(query.value(i).toByteArray()));   // no value reads as ""
    return true;
}

bool GradeStore::updateRecord(qint64 id, const QList<QPair<QString, QString>> &texts)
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
        QSqlQuery query(db);
        query.prepare(sql);
        for (const auto &[field, text] : texts)
            query.addBindValue(fieldText(text));
        query.addBindValue(id);
        if (!query.exec())
            return fail(Action::Save, query.lastError());
        if (query.numRowsAffected() == 0)
            return fail(Action::Save, Fault::RecordMissing);
        return true;
    });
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
    query.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(TableName, columnList(fields), marks.join(QLatin1String(", "))));
    for (const QString &field : fields)
        query.addBindValue(fieldText(texts.value(field)));
    if (!query.exec())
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
        query.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(TableName));
        query.addBindValue(id);
        return query.exec() || fail(Action::Clear, query.lastError());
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
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));   // may find none left to undo
    return false;
}

bool GradeStore::exec(QSqlDatabase &db, Action action, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql) || fail(action, query.lastError());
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
    if (fault == Fault::ReadOnly || fault == Fault::FileMoved)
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
        return fail(action, code == SqliteReadOnlyMoved ? Fault::FileMoved : Fault::ReadOnly);
    case SqliteFull:
        return fail(action, Fault::DiskFull);
    case SqliteNotADatabase:
    case SqliteCorrupt:
        return fail(action, Fault::NotADatabase);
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
    case Fault::NotADatabase:
        reason = QStringLiteral("the file is damaged or is not a database at all, so Velmora "
                                "leaves it as it is");
        break;
    case Fault::TableMissing:
        reason = QStringLiteral("the file has no table \"%1\"").arg(TableName);
        break;
    case Fault::FieldMissing:
        reason = missingFieldsText(detail.split(QLatin1Char(' ')));
        break;
    case Fault::RecordMissing:
        reason = QStringLiteral("the record shown on the screen is no longer in table \"%1\"; "
                                "another program may have removed it").arg(TableName);
        break;
    case Fault::ReadOnly:
        reason = QStringLiteral("the file is read-only");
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
    case Fault::Other:
        reason = QStringLiteral("the database engine reported \"%1\"").arg(detail);
        break;
    }
    return lead.arg(path) + QLatin1String(": ") + reason + QLatin1String(".\n") + outcome;
}

} // namespace velmora
