// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/snapshots.h"

#include "store/datafile.h"
#include "store/replacement.h"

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

// "Gpa-000007-20261213T064700.123Z-clear-all.sqlite": the number counts the
// snapshots in the order they were made, so that the newest is the one made
// last whatever the clock said; the last word says why it was taken. Earlier
// snapshots were named without the reason, and before that by the time
// alone, "Gpa-20261213T064700.123Z.sqlite" with "-2", "-3"... within one
// millisecond; they count as made before any numbered one.
const QRegularExpression &namePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^Gpa-(?:(\\d{1,18})-)?(\\d{8}T\\d{6}\\.\\d{3}Z)(?:-(\\d{1,9}))?(?:-(clear-all|import|restore))?\\.sqlite$"));
    return pattern;
}

// The word for a reason in a snapshot's name; none for Unknown.
QString reasonWord(Snapshots::Reason reason)
{
    switch (reason) {
    case Snapshots::Reason::ClearAll: return QStringLiteral("clear-all");
    case Snapshots::Reason::Import: return QStringLiteral("import");
    case Snapshots::Reason::Restore: return QStringLiteral("restore");
    case Snapshots::Reason::Unknown: break;
    }
    return {};
}

Snapshots::Reason reasonOfWord(const QString &word)
{
    for (const Snapshots::Reason reason :
         {Snapshots::Reason::ClearAll, Snapshots::Reason::Import, Snapshots::Reason::Restore}) {
        if (word == reasonWord(reason))
            return reason;
    }
    return Snapshots::Reason::Unknown;
}

// What a copy cut short by a killed program leaves in the folder: the file
// being written and SQLite's journal beside it.
bool isLeftOver(const QString &name)
{
    return name.startsWith(QLatin1String("Gpa-"))
        && (name.endsWith(QLatin1String(".sqlite.part")) || name.endsWith(QLatin1String(".sqlite.part-journal")));
}

// The file a path names, links followed: SQLite is asked not to follow any,
// so that what it opens is the file checked here.
QString resolved(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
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

// A regular file, or a link to one: the data file is often reached through a
// link into a synced folder, and the screens read and write it there.
bool isFileOrLinkToOne(const QString &path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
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

QString Snapshots::reasonText(Reason reason)
{
    switch (reason) {
    case Reason::ClearAll: return QStringLiteral("before Clear All");
    case Reason::Import: return QStringLiteral("before an import");
    case Reason::Restore: return QStringLiteral("before a restore");
    case Reason::Unknown: break;
    }
    return QStringLiteral("reason not recorded");
}

bool Snapshots::take(Reason reason, QString *taken)
{
    m_error.clear();
    removeLeftOvers();
    if (!copyOut(reason, taken))
        return false;
    removeOld();
    return true;
}

void Snapshots::removeLeftOvers()
{
    const QDir dir(folder());
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        if (isLeftOver(name))
            QFile::remove(dir.filePath(name));
    }
}

bool Snapshots::isSnapshotName(const QString &name)
{
    return namePattern().match(name).hasMatch();
}

bool Snapshots::copyOut(Reason reason, QString *taken)
{
    if (!isFileOrLinkToOne(m_dataFilePath))
        return fail(QStringLiteral("there is no data file at %1 to keep").arg(QDir::toNativeSeparators(m_dataFilePath)));
    QString detail;
    if (!DataFile::makeFolders(folder(), &detail))
        return fail(QStringLiteral("the folder %1 could not be made: %2")
                        .arg(QDir::toNativeSeparators(folder()), detail));

    // Through the folder's real place: SQLite opens the copy following no link.
    const QString into = resolved(folder());
    const QList<Snapshot> before = list();
    qint64 number = before.isEmpty() ? 1 : before.first().number + 1;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(NameFormat);
    const QString word = reasonWord(reason);
    const QString suffix = word.isEmpty() ? QString() : QLatin1Char('-') + word;
    const auto nameFor = [&] {
        return into + QStringLiteral("/Gpa-%1-%2%3.sqlite").arg(number, 6, 10, QLatin1Char('0')).arg(stamp, suffix);
    };
    QString name = nameFor();
    for (; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); name = nameFor())
        ++number;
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
        copied = from.open(resolved(m_dataFilePath), SQLITE_OPEN_READONLY, &detail)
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
        *taken = folder() + QLatin1Char('/') + QFileInfo(name).fileName();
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
        QDateTime taken = QDateTime::fromString(match.captured(2), NameFormat);
        taken.setTimeSpec(Qt::UTC);
        found.append({folder() + QLatin1Char('/') + name, taken, match.captured(1).toLongLong(),
                      match.captured(3).toInt(), reasonOfWord(match.captured(4))});
    }
    // Made last first. Among the unnumbered ones of earlier versions, which
    // come after every numbered one, the time in the name and the number
    // within one millisecond tell.
    std::stable_sort(found.begin(), found.end(), [](const Snapshot &a, const Snapshot &b) {
        if (a.number != b.number)
            return a.number > b.number;
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return a.sameMoment > b.sameMoment;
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
    Replacement replacement(m_dataFilePath, Replacement::Step::Restore);
    const Replacement::Outcome outcome = replacement.restore(snapshotPath);
    if (keptBefore)
        *keptBefore = replacement.kept();
    if (outcome != Replacement::Outcome::Replaced)
        return fail(replacement.error());
    return true;
}

} // namespace velmora
