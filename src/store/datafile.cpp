// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/datafile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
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
    return DataFile::homeFolder() + QLatin1String("/.local/share");
}

// Opens without following a link and without waiting on a FIFO's writer.
int openForMode(const QByteArray &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Takes group and other access away through the open file itself, only
// from what the user owns.
void narrow(int fd, const struct stat &info, mode_t allowed)
{
    if ((info.st_mode & GroupAndOthers) && info.st_uid == ::geteuid())
        (void)::fchmod(fd, info.st_mode & allowed);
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

QString DataFile::kindName(mode_t mode)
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
        const int fd = openForMode(name, O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            (void)::fchmod(fd, FolderMode);
            ::close(fd);
        }
    }
    return true;
}

QString DataFile::standardFolder()
{
    return dataHome() + QLatin1Char('/') + FolderName;
}

QString DataFile::standardPath()
{
    return standardFolder() + QLatin1Char('/') + FileName;
}

DataFile::Outcome DataFile::checkFolder(const QString &folderPath, bool narrowOwn, QString *detail)
{
    const QByteArray name = native(folderPath);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) {
        *detail = systemReason(errno);
        return Outcome::CannotCreateFolder;
    }
    // A data folder kept elsewhere through a link is used, and its mode is
    // left to the user.
    const bool throughLink = S_ISLNK(info.st_mode);
    if (throughLink && ::stat(name.constData(), &info) != 0) {
        *detail = systemReason(errno);
        return Outcome::CannotCreateFolder;
    }
    if (!S_ISDIR(info.st_mode)) {
        *detail = systemReason(ENOTDIR);
        return Outcome::CannotCreateFolder;
    }
    if (!isTrustedOwner(info.st_uid)) {
        *detail = ownerName(info.st_uid);
        return Outcome::FolderOfAnotherUser;
    }
    // A folder of another file the user chose is the user's to arrange.
    if (throughLink || info.st_uid != ::geteuid() || !(info.st_mode & GroupAndOthers) || !narrowOwn)
        return Outcome::Ready;
    // Narrowed through the folder opened, if it is still the one looked at.
    const int fd = openForMode(name, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return Outcome::Ready;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino)
        narrow(fd, opened, FolderMode);
    ::close(fd);
    return Outcome::Ready;
}

DataFile::Outcome DataFile::prepare(const QString &filePath, Making making, QString *detail)
{
    const QString folderPath = QFileInfo(filePath).absolutePath();
    if (making == Making::DataFolder && !makeFolders(folderPath, detail))
        return Outcome::CannotCreateFolder;
    if (making == Making::Nothing && !QFileInfo::exists(folderPath)) {
        *detail = systemReason(ENOENT);
        return Outcome::Missing;
    }
    const Outcome folderOutcome = checkFolder(folderPath, making == Making::DataFolder, detail);
    if (folderOutcome != Outcome::Ready)
        return folderOutcome;

    struct stat info {};
    const QByteArray fileName = native(filePath);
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
        if (making == Making::Nothing) {
            *detail = systemReason(ENOENT);
            return Outcome::Missing;
        }
        if (!makeFile(fileName, detail))
            return Outcome::CannotCreateFile;
        if (::stat(fileName.constData(), &info) != 0) {
            *detail = systemReason(errno);
            return Outcome::CannotCreateFile;
        }
    }
    if (!S_ISREG(info.st_mode)) {
        *detail = kindName(info.st_mode);
        return Outcome::NotAFile;
    }
    if (!isTrustedOwner(info.st_uid)) {
        *detail = ownerName(info.st_uid);
        return Outcome::FileOfAnotherUser;
    }
    return Outcome::Ready;
}

void DataFile::narrowFile(const QString &filePath, const Identity &accepted)
{
    if (!accepted.valid)
        return;
    const int fd = openForMode(native(filePath), O_RDONLY);
    if (fd < 0)
        return;   // gone, or a link: left as it is
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == accepted.device
        && info.st_ino == accepted.inode)
        narrow(fd, info, FileMode);
    ::close(fd);
}

// Root may read every file anyway; anyone else but the user could read and
// change the figures.
bool DataFile::isTrustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

QString DataFile::ownerName(uid_t owner)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(owner, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name
        && *found->pw_name)
        return QStringLiteral("the user %1").arg(QString::fromLocal8Bit(found->pw_name));
    return QStringLiteral("the user number %1").arg(owner);
}

// Without HOME, Qt would take the root folder for the home folder.
QString DataFile::homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found
        && found->pw_dir && *found->pw_dir == '/')
        return QDir::cleanPath(QFile::decodeName(found->pw_dir));
    return QDir::rootPath();
}

DataFile::Identity DataFile::identity(const QString &filePath)
{
    struct stat info {};
    if (::stat(native(filePath).constData(), &info) != 0)
        return {};
    return {info.st_dev, info.st_ino, true};
}

} // namespace velmora
