// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/snapshots.h"

#include "store/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr int BusyTimeoutMs = 3000;
const QString NameFormat = QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'");

// "Gpa-20261213T064700.123Z.sqlite", with "-2", "-3"... where two are taken
// within one millisecond.
const QRegularExpression &namePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^Gpa-(\\d{8}T\\d{6}\\.\\d{3}Z)(?:-\\d+)?\\.sqlite$"));
    return pattern;
}

// An SQLite connection that is closed whatever way the scope is left.
struct Connection
{
    sqlite3 *db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }

    bool open(const QString &path, int flags, QString *error)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
            return false;
        }
        sqlite3_busy_timeout(db, BusyTimeoutMs);
        return true;
    }
};

// Copies every page of `from` into `to` in one step, under `from`'s read
// lock and `to`'s write lock.
bool copyDatabase(Connection &from, Connection &to, QString *error)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup) {
        *error = QString::fromUtf8(sqlite3_errmsg(to.db));
        return false;
    }
    int step = sqlite3_backup_step(backup, -1);
    // A lock held elsewhere clears within the busy timeout or not at all.
    for (int tries = 0; (step == SQLITE_BUSY || step == SQLITE_LOCKED) && tries < BusyTimeoutMs / 50; ++tries) {
        sqlite3_sleep(50);
        step = sqlite3_backup_step(backup, -1);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finished != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errstr(step != SQLITE_DONE ? step : finished));
        return false;
    }
    return true;
}

bool isRegularFile(const QString &path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

Snapshots::Snapshots(const QString &dataFilePath)
    : m_dataFilePath(dataFilePath)
{
}

QString Snapshots::folder() const
{
    return QFileInfo(m_dataFilePath).absolutePath() + QLatin1Char('/') + FolderName;
}

bool Snapshots::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool Snapshots::take(QString *taken)
{
    m_error.clear();
    if (!copyOut(taken))
        return false;
    removeOld();
    return true;
}

bool Snapshots::copyOut(QString *taken)
{
    if (!isRegularFile(m_dataFilePath))
        return fail(QStringLiteral("there is no data file at %1 to keep").arg(QDir::toNativeSeparators(m_dataFilePath)));
    QString detail;
    if (!DataFile::makeFolders(folder(), &detail))
        return fail(QStringLiteral("the folder %1 could not be made: %2")
                        .arg(QDir::toNativeSeparators(folder()), detail));

    const QString stamp = QDateTime::currentDateTimeUtc().toString(NameFormat);
    QString name = folder() + QStringLiteral("/Gpa-%1.sqlite").arg(stamp);
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = folder() + QStringLiteral("/Gpa-%1-%2.sqlite").arg(stamp).arg(n);
    const QString partial = name + QStringLiteral(".part");

    // Made 0600 before SQLite writes a page into it, whatever the umask.
    const int fd = ::open(QFile::encodeName(partial).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(QStringLiteral("%1 could not be made: %2").arg(QDir::toNativeSeparators(partial),
                                                                   QString::fromLocal8Bit(strerror(errno))));
    ::fchmod(fd, 0600);
    ::close(fd);

    bool copied = false;
    {
        Connection from;
        Connection to;
        copied = from.open(m_dataFilePath, SQLITE_OPEN_READONLY, &detail)
            && to.open(partial, SQLITE_OPEN_READWRITE, &detail) && copyDatabase(from, to, &detail);
    }
    if (!copied || ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(name).constData()) != 0) {
        if (copied)
            detail = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(partial);
        return fail(QStringLiteral("the copy of %1 could not be made: %2")
                        .arg(QDir::toNativeSeparators(m_dataFilePath), detail));
    }
    if (taken)
        *taken = name;
    return true;
}

QList<Snapshots::Snapshot> Snapshots::list() const
{
    QList<Snapshot> found;
    const QStringList names = QDir(folder()).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = namePattern().match(name);
        if (!match.hasMatch())
            continue;
        QDateTime taken = QDateTime::fromString(match.captured(1), NameFormat);
        taken.setTimeSpec(Qt::UTC);
        found.append({folder() + QLatin1Char('/') + name, taken});
    }
    // Newest first; within one millisecond, the one with the higher number.
    std::stable_sort(found.begin(), found.end(), [](const Snapshot &a, const Snapshot &b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return a.path.size() != b.path.size() ? a.path.size() > b.path.size() : a.path > b.path;
    });
    return found;
}

void Snapshots::removeOld()
{
    const QList<Snapshot> all = list();
    for (qsizetype i = Kept; i < all.size(); ++i)
        QFile::remove(all.at(i).path);
}

bool Snapshots::restore(const QString &snapshotPath, QString *keptBefore)
{
    m_error.clear();
    if (!isRegularFile(snapshotPath))
        return fail(QStringLiteral("%1 is not a snapshot file").arg(QDir::toNativeSeparators(snapshotPath)));
    if (!isRegularFile(m_dataFilePath))
        return fail(QStringLiteral("there is no data file at %1 to put the figures into")
                        .arg(QDir::toNativeSeparators(m_dataFilePath)));
    // The old snapshots are trimmed only once the chosen one is back: it may
    // be the oldest kept.
    if (!copyOut(keptBefore))
        return false;
    QString detail;
    bool restored = false;
    {
        Connection from;
        Connection to;
        restored = from.open(snapshotPath, SQLITE_OPEN_READONLY, &detail)
            && to.open(m_dataFilePath, SQLITE_OPEN_READWRITE, &detail) && copyDatabase(from, to, &detail);
    }
    removeOld();
    if (!restored)
        return fail(QStringLiteral("%1 could not be put back: %2").arg(QDir::toNativeSeparators(snapshotPath), detail));
    return true;
}

} // namespace velmora
