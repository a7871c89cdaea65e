// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr mode_t FolderMode = 0700;
constexpr mode_t FileMode = 0600;
constexpr mode_t GroupAndOthers = 077;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString dataHome()
{
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return QDir::cleanPath(configured);
    return QDir::homePath() + QLatin1String("/.local/share");
}

// What stands at the path instead of a regular file, in the user's words.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

// Takes group and other access away; chmod follows a link to its file.
// A file of another owner that cannot be narrowed is used as it is.
void narrow(const QByteArray &path, mode_t mode, mode_t allowed)
{
    if (mode & GroupAndOthers)
        (void)::chmod(path.constData(), mode & allowed);
}

// A new empty file of mode 0600, which SQLite then takes as an empty
// database; another copy of the program may have made it a moment ago.
bool makeFile(const QByteArray &path, QString *detail)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FileMode);
    if (fd < 0) {
        if (errno == EEXIST)
            return true;
        *detail = systemReason(errno);
        return false;
    }
    (void)::fchmod(fd, FileMode);
    ::close(fd);
    return true;
}

} // namespace

// mkdir's mode passes through the umask, so each folder is set afterwards
// as well.
bool DataFile::makeFolders(const QString &folder, QString *detail)
{
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (QDir(at).isRoot())
            break;
    }
    for (const QString &at : std::as_const(missing)) {
        const QByteArray name = native(at);
        if (::mkdir(name.constData(), FolderMode) != 0) {
            if (errno == EEXIST)
                continue;   // made a moment ago by another program
            *detail = systemReason(errno);
            return false;
        }
        (void)::chmod(name.constData(), FolderMode);
    }
    return true;
}

QString DataFile::folder()
{
    return dataHome() + QLatin1Char('/') + FolderName;
}

QString DataFile::path()
{
    return folder() + QLatin1Char('/') + FileName;
}

DataFile::Outcome DataFile::prepare(QString *detail)
{
    const QString folderPath = folder();
    if (!makeFolders(folderPath, detail))
        return Outcome::CannotCreateFolder;
    struct stat info {};
    const QByteArray folderName = native(folderPath);
    if (::stat(folderName.constData(), &info) != 0) {
        *detail = systemReason(errno);
        return Outcome::CannotCreateFolder;
    }
    if (!S_ISDIR(info.st_mode)) {
        *detail = systemReason(ENOTDIR);
        return Outcome::CannotCreateFolder;
    }
    narrow(folderName, info.st_mode, FolderMode);

    const QByteArray fileName = native(path());
    if (::stat(fileName.constData(), &info) != 0) {
        if (errno != ENOENT) {
            *detail = systemReason(errno);
            return Outcome::CannotCreateFile;
        }
        struct stat link {};
        if (::lstat(fileName.constData(), &link) == 0) {
            *detail = QStringLiteral("a link to a file that does not exist");
            return Outcome::NotAFile;
        }
        if (!makeFile(fileName, detail))
            return Outcome::CannotCreateFile;
        if (::stat(fileName.constData(), &info) != 0) {
            *detail = systemReason(errno);
            return Outcome::CannotCreateFile;
        }
    }
    if (!S_ISREG(info.st_mode)) {
        *detail = kindOf(info.st_mode);
        return Outcome::NotAFile;
    }
    narrow(fileName, info.st_mode, FileMode);
    return Outcome::Ready;
}

DataFile::Identity DataFile::identity()
{
    struct stat info {};
    if (::stat(native(path()).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, true};
}

} // namespace velmora
