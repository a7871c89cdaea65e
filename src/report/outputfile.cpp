// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/outputfile.h"

#include "store/datafile.h"
#include "store/datafilelock.h"
#include "store/snapshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Which file a path leads to, links followed.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool valid = false;

    static Identity of(const QString &path)
    {
        struct stat status{};
        if (path.isEmpty() || ::stat(encoded(path).constData(), &status) != 0)
            return {};
        return {status.st_dev, status.st_ino, true};
    }
    bool sameAs(const Identity &other) const
    {
        return valid && other.valid && device == other.device && inode == other.inode;
    }
};

// The path a chain of links ends at (the path itself where it is no link),
// which may not exist yet: a link to a name not made is followed to that
// name, as a shell redirection follows it. Empty after 40 links.
QString followLinks(const QString &path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status{};
        if (::lstat(encoded(at).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return at;
        const QString target = QFile::symLinkTarget(at);
        if (target.isEmpty())
            return at;
        at = QFileInfo(target).absoluteFilePath();
    }
    return {};
}

// A name that may not exist yet: its folder's identity and its own name.
struct Place
{
    Identity folder;
    QString name;
    Identity file;

    static Place of(const QString &path)
    {
        const QString followed = followLinks(path);
        const QFileInfo info(followed.isEmpty() ? path : followed);
        // The file itself as the system follows the links, /proc's included.
        return {Identity::of(info.absolutePath()), info.fileName(), Identity::of(path)};
    }
    bool sameAs(const Place &other) const
    {
        return file.sameAs(other.file) || (folder.sameAs(other.folder) && name == other.name);
    }
};

// Writes every byte, going on after a partial write or an interrupted call.
// 0, or the system's error.
int writeAll(int fd, const QByteArray &data)
{
    const char *at = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        at += n;
        left -= n;
    }
    return 0;
}

// The mode a new file gets from the umask, as a shell redirection makes it.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Renames `from` to `to` only where nothing stands at `to`.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
#endif
    // File systems without renameat2: a hard link fails where a name stands.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

} // namespace

QString OutputFault::message() const
{
    const QString where = path.isEmpty() ? QStringLiteral("standard output") : native(path);
    switch (code) {
    case Code::None:
        return {};
    case Code::Folder:
        return QStringLiteral("%1 is a folder; give the name of a file to write").arg(where);
    case Code::Special:
        return QStringLiteral("%1 is %2, which takes no output; give the name of a file to write").arg(where, detail);
    case Code::DataFile:
        return QStringLiteral("%1 is the data file itself, which only Velmora and the import write; give "
                              "another file to write")
            .arg(where);
    case Code::LockFile:
        return QStringLiteral("%1 is the lock file of the data file; give another file to write").arg(where);
    case Code::Snapshot:
        return QStringLiteral("%1 is in the snapshots folder, which holds only the copies kept of the figures; "
                              "give another file to write")
            .arg(where);
    case Code::BeingRead:
        return QStringLiteral("%1 is the file being read; give another file to write").arg(where);
    case Code::System:
        return QStringLiteral("%1 could not be written: %2").arg(where, detail);
    }
    return {};
}

OutputFile::OutputFile(OutputGuard guard)
    : m_guard(std::move(guard))
{
}

bool OutputFile::fail(OutputFault::Code code, const QString &path, const QString &detail)
{
    m_fault = {code, path, detail};
    return false;
}

bool OutputFile::failSystem(const QString &path, int error)
{
    return fail(OutputFault::Code::System, path, systemReason(error));
}

bool OutputFile::write(const QString &path, const QByteArray &data)
{
    return put(path, data, Mode::Replace);
}

bool OutputFile::writeNew(const QString &path, const QByteArray &data)
{
    return put(path, data, Mode::NewOnly);
}

bool OutputFile::writeStandardOutput(const QByteArray &data)
{
    // Unbuffered: what the system refuses is seen at this call.
    if (const int error = writeAll(STDOUT_FILENO, data))
        return failSystem({}, error);
    return true;
}

bool OutputFile::put(const QString &path, const QByteArray &data, Mode mode)
{
    m_fault = {};
    if (path.isEmpty())
        return failSystem(path, ENOENT);
    const QString target = followLinks(path);
    if (target.isEmpty())
        return failSystem(path, ELOOP);

    // What the guard keeps, by identity and, for names not made yet, by
    // folder and name.
    const Place place = Place::of(path);
    for (const QString &dataFile : m_guard.dataFiles) {
        if (dataFile.isEmpty())
            continue;
        const Place data = Place::of(dataFile);
        const QString dataName = data.name;
        const bool journal = place.folder.sameAs(data.folder)
            && (place.name == dataName + QLatin1String("-journal") || place.name == dataName + QLatin1String("-wal")
                || place.name == dataName + QLatin1String("-shm"));
        if (place.sameAs(data) || journal)
            return fail(OutputFault::Code::DataFile, path);
        const QString lock = QFileInfo(dataFile).absolutePath() + QLatin1Char('/') + DataFileLock::FileName;
        if (place.sameAs(Place::of(lock)))
            return fail(OutputFault::Code::LockFile, path);
        const QString snapshots = Snapshots(dataFile).folder();
        const Identity snapshotFolder = Identity::of(snapshots);
        bool inSnapshots = place.folder.sameAs(snapshotFolder) || place.file.sameAs(snapshotFolder);
        if (!inSnapshots && place.file.valid && snapshotFolder.valid) {
            const QStringList names = QDir(snapshots).entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QString &name : names)
                inSnapshots = inSnapshots || place.file.sameAs(Identity::of(snapshots + QLatin1Char('/') + name));
        }
        if (inSnapshots)
            return fail(OutputFault::Code::Snapshot, path);
    }
    for (const QString &read : m_guard.reading) {
        if (place.sameAs(Place::of(read)))
            return fail(OutputFault::Code::BeingRead, path);
    }

    // What stands there, as the system follows the links (/dev/stdout, a
    // link into /proc/self/fd, leads to whatever standard output is).
    const QByteArray given = encoded(path);
    const QByteArray name = encoded(target);
    struct stat status{};
    const bool exists = ::stat(given.constData(), &status) == 0;
    if (!exists && errno != ENOENT)
        return failSystem(path, errno);
    if (exists && S_ISDIR(status.st_mode))
        return fail(OutputFault::Code::Folder, path);
    if (exists && (S_ISSOCK(status.st_mode) || S_ISBLK(status.st_mode)))
        return fail(OutputFault::Code::Special, path,
                    S_ISSOCK(status.st_mode) ? QStringLiteral("a socket") : QStringLiteral("a block device"));
    if (exists && mode == Mode::NewOnly)
        return failSystem(path, EEXIST);

    if (exists && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        // Written into, never replaced. A pipe waits for its reader here, as
        // it does for a shell's redirection.
        const int fd = ::open(given.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return failSystem(path, errno);
        struct stat opened{};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != status.st_dev || opened.st_ino != status.st_ino
            || !(S_ISFIFO(opened.st_mode) || S_ISCHR(opened.st_mode))) {
            ::close(fd);
            return failSystem(path, EAGAIN);   // something else was put there meanwhile
        }
        int error = writeAll(fd, data);
        if (::close(fd) != 0 && error == 0)
            error = errno;
        return error == 0 || failSystem(path, error);
    }

    // A regular file or a new name: a new file beside it, renamed over it
    // once every byte is on the disk.
    const QFileInfo info(target);
    QByteArray partial = encoded(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                 + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(partial.data(), O_CLOEXEC);
    if (fd < 0)
        return failSystem(path, errno);
    // The old file's mode stays (a private file stays private); a new one
    // gets the umask's, as a shell redirection makes it.
    int error = ::fchmod(fd, exists ? (status.st_mode & 07777) : newFileMode()) != 0 ? errno : 0;
    if (error == 0)
        error = writeAll(fd, data);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0) {
        if (mode == Mode::NewOnly)
            error = renameNoReplace(partial, name);
        else if (::rename(partial.constData(), name.constData()) != 0)
            error = errno;
    }
    if (error != 0) {
        ::unlink(partial.constData());
        return failSystem(path, error);
    }
    // The rename itself reaches the disk with its folder.
    const int folder = ::open(encoded(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace velmora
