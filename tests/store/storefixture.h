// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pieces shared by the store's tests: a data folder of its own for each
// test, the file's raw bytes, statements through a plain connection of the
// test's own, and a way to meet permissions that root would pass. Nothing
// here needs the screens.

#include "store/datafile.h"
#include "store/gradenames.h"
#include "store/graderecord.h"
#include "store/gradestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::testing {

// The file as the data screens name it.
inline const QString MainScreenName = QStringLiteral("C:\\Program Files\\gpa\\Gpa.mdb");
inline const QString FirstTermName = QStringLiteral("C:\\Program Files\\GPA\\Gpa.mdb");
inline const QString OtherTermsName = QStringLiteral("C:\\Program Files\\gpa\\GPA.mdb");

// Points XDG_DATA_HOME at a fresh temporary folder while it lives, so that
// the figures' file of the code under test is made there and nowhere else.
class DataHome
{
public:
    DataHome() : m_previous(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_previous); }
    Q_DISABLE_COPY_MOVE(DataHome)

    QString path() const { return m_dir.path(); }
    static QString file() { return DataFile::standardPath(); }
    static QString folder() { return QFileInfo(file()).absolutePath(); }

    // Puts `bytes` in place of the figures' file.
    static void writeFile(const QByteArray &bytes)
    {
        QDir().mkpath(folder());
        QFile out(file());
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), bytes.size());
    }

    static QByteArray fileBytes()
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Every entry of the data folder: the file and any journal beside it.
    static QStringList folderEntries()
    {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

// A connection of the test's own to the figures' file (or any SQLite file).
// It never creates the file: a missing file fails the test instead.
class PlainConnection
{
public:
    explicit PlainConnection(const QString &path = DataFile::standardPath())
        : m_name(QStringLiteral("plain-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
                           + QLatin1String("?mode=rw"));
        if (!QFileInfo::exists(path))
            qWarning("PlainConnection: %s does not exist", qPrintable(path));
        else
            db.open();
    }
    ~PlainConnection() { QSqlDatabase::removeDatabase(m_name); }
    Q_DISABLE_COPY_MOVE(PlainConnection)

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString name() const { return m_name; }

    // Runs one statement with bound values; the error text, or empty.
    QString exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db());
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        return query.exec() ? QString() : query.lastError().text();
    }

    // The first column of every row of `sql`.
    QVariantList column(const QString &sql) const
    {
        QVariantList values;
        QSqlQuery query(db());
        if (query.exec(sql)) {
            while (query.next())
                values.append(query.value(0));
        }
        return values;
    }

    int recordCount() const
    {
        const QVariantList count = column(QStringLiteral("SELECT COUNT(*) FROM \"GPA\""));
        return count.isEmpty() ? -1 : count.first().toInt();
    }

    QList<qint64> rowIds() const
    {
        QList<qint64> ids;
        for (const QVariant &id : column(QStringLiteral("SELECT rowid FROM \"GPA\" ORDER BY rowid")))
            ids.append(id.toLongLong());
        return ids;
    }

    // A field of the first record; a field with no value is a null variant.
    QVariant field(const QString &name, qint64 rowid = 0) const
    {
        QSqlQuery query(db());
        const QString where = rowid ? QStringLiteral("rowid = %1").arg(rowid)
                                    : QStringLiteral("rowid = (SELECT MIN(rowid) FROM \"GPA\")");
        query.exec(QStringLiteral("SELECT \"%1\" FROM \"GPA\" WHERE %2").arg(name, where));
        return query.next() ? query.value(0) : QVariant();
    }

    QString setField(const QString &name, const QVariant &value, qint64 rowid = 0) const
    {
        const QString where = rowid ? QStringLiteral("rowid = %1").arg(rowid)
                                    : QStringLiteral("rowid = (SELECT MIN(rowid) FROM \"GPA\")");
        return exec(QStringLiteral("UPDATE \"GPA\" SET \"%1\" = ? WHERE %2").arg(name, where),
                    {value});
    }

private:
    static inline int s_count = 0;
    QString m_name;
};

// Root passes every permission check, so a read-only file or folder would
// not stop it. While an OrdinaryUser lives, a root process acts as the user
// "nobody" towards files (only the effective user changes, so the test can
// change back). For any other user it changes nothing.
class OrdinaryUser
{
public:
    static constexpr uid_t Nobody = 65534;

    OrdinaryUser()
    {
        if (::geteuid() == 0)
            m_switched = ::seteuid(Nobody) == 0;
        m_ok = ::geteuid() != 0;
    }
    ~OrdinaryUser()
    {
        if (m_switched && ::seteuid(0) != 0)
            qFatal("could not become root again after a test as an ordinary user");
    }
    Q_DISABLE_COPY_MOVE(OrdinaryUser)

    bool ok() const { return m_ok; }

    // What a path must be given so that the ordinary user reaches it: owned
    // by "nobody" when the test runs as root, with the given mode.
    static void prepare(const QString &path, mode_t mode)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::geteuid() == 0)
            QCOMPARE(::chown(name.constData(), Nobody, Nobody), 0);
        QCOMPARE(::chmod(name.constData(), mode), 0);
    }

    // Lets every user pass through `folders` (but not list or change them),
    // as through a home folder.
    static void openWay(const QStringList &folders)
    {
        for (const QString &folder : folders)
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
    }

private:
    bool m_switched = false;
    bool m_ok = false;
};

// Opens the user's data file as the screens do: in Velmora's own data
// folder, made there when missing.
inline StoreResult<> openDataFile(GradeStore &store,
                                  GradeStore::Access access = GradeStore::Access::DataFolder)
{
    return store.open(DataFile::standardPath(), access);
}

// The first record's row id, as the store lists them.
inline qint64 firstRecord(GradeStore &store)
{
    const StoreResult<QList<qint64>> ids = store.recordIds();
    return ids && !ids.value.isEmpty() ? ids.value.first() : -1;
}

// Table "GPA" with every field but `missing`.
inline QString createTableWithout(const QStringList &missing)
{
    QStringList columns;
    for (const QString &field : GradeRecord::fieldNames()) {
        if (!missing.contains(field))
            columns.append(QStringLiteral("\"%1\" TEXT").arg(field));
    }
    return QStringLiteral("CREATE TABLE \"GPA\" (%1)").arg(columns.join(QLatin1String(", ")));
}

// A figures' file as Velmora makes it (folder 0700, file 0600, table "GPA"
// with one record whose every field is the empty text), made through the
// test's own connection: the starting point of the tests that then alter
// or damage it.
inline void makeStoreFile()
{
    QString reason;
    QVERIFY2(DataFile::makeFolders(DataHome::folder(), &reason), qPrintable(reason));
    DataHome::writeFile({});
    QCOMPARE(::chmod(QFile::encodeName(DataHome::file()).constData(), 0600), 0);
    PlainConnection plain;
    QCOMPARE(plain.exec(createTableWithout({})), QString());
    QStringList marks;
    marks.fill(QStringLiteral("''"), GradeRecord::FieldCount);
    QCOMPARE(plain.exec(QStringLiteral("INSERT INTO \"GPA\" VALUES (%1)").arg(marks.join(QLatin1Char(',')))),
             QString());
}

// Sets `fields` (name, text) of the first record through the test's own
// connection.
inline void storeTexts(const QList<QPair<QString, QString>> &fields, const QString &path = DataFile::standardPath())
{
    PlainConnection plain(path);
    for (const auto &[field, text] : fields)
        QCOMPARE(plain.setField(field, text), QString());
}

// A data file made the way Velmora makes it, with `points` in term 1.
inline void makeStoreFileWithPoints(const QString &points)
{
    makeStoreFile();
    storeTexts({{QStringLiteral("quartergpa1"), points}});
}

// Term 1's points in the file at `path`, read through a connection of the test's own.
inline QString termOnePoints(const QString &path)
{
    PlainConnection plain(path);
    return plain.field(QStringLiteral("quartergpa1")).toString();
}

// An SQLite file at the data path made from `statements`, as another program
// would leave it.
inline void makeForeignDatabase(const QStringList &statements)
{
    DataHome::writeFile({});
    PlainConnection plain;
    for (const QString &sql : statements)
        QCOMPARE(plain.exec(sql), QString());
}

// Table "Names" as the store makes it (every field TEXT), each column's
// declaration first passed through `alter` (given "\"field\" TEXT"); then
// `extra` before the closing parenthesis.
inline QString createNamesTable(const std::function<QString(const QString &)> &alter = {},
                                const QString &extra = {})
{
    QStringList columns;
    for (const QString &field : GradeNames::fields()) {
        const QString column = QStringLiteral("\"%1\" TEXT").arg(field);
        columns.append(alter ? alter(column) : column);
    }
    return QStringLiteral("CREATE TABLE \"Names\" (%1%2)").arg(columns.join(QLatin1String(", ")), extra);
}

// Whether the file at `path` has table "Names", looked at through a
// connection of the test's own.
inline bool hasNamesTable(const QString &path = DataFile::standardPath())
{
    PlainConnection plain(path);
    return plain.column(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'Names' COLLATE NOCASE"))
               .size() == 1;
}

// A name of the first record of table "Names" in the file at `path`.
inline QVariant storedName(const QString &field, const QString &path = DataFile::standardPath())
{
    PlainConnection plain(path);
    const QVariantList values = plain.column(
        QStringLiteral("SELECT \"%1\" FROM \"Names\" ORDER BY rowid LIMIT 1").arg(field));
    return values.isEmpty() ? QVariant() : values.first();
}

// The descriptors this process holds open on a figures' file (Gpa.sqlite,
// wherever it is): none once every store and connection is closed.
inline QStringList openOnDataFile()
{
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
        if (target.contains(DataFile::FileName))
            open.append(target);
    }
    return open;
}

// The SQLite connections opened in this process while it watches, last one
// last: a test reaches the store's own connection through it to make it
// fail (SQLite calls every automatic extension at each new connection).
class ConnectionWatch
{
public:
    static void start()
    {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ConnectionWatch::onOpen));
    }
    static sqlite3 *last() { return handles().isEmpty() ? nullptr : handles().last(); }

private:
    static QList<sqlite3 *> &handles()
    {
        static QList<sqlite3 *> opened;
        return opened;
    }
    static int onOpen(sqlite3 *db, const char **, const void *)
    {
        handles().append(db);
        return SQLITE_OK;
    }
};

inline mode_t fileMode(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

} // namespace velmora::testing
