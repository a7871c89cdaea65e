// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqlitefault.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace velmora {

namespace {

// SQLite writes its journal beside the file: a folder the user cannot write
// to stops every save of a file that is writable itself.
bool isFolderReadOnly(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // As the effective user, whom the file system asks.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK, AT_EACCESS) != 0
        && ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0;
}

} // namespace

StoreFault::Code sqliteFault(int extendedCode, const QString &message, const QString &path,
                             bool timeLimitExpired, QString *detail)
{
    using Code = StoreFault::Code;
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Code::Locked;
    case SQLITE_READONLY:
        if (extendedCode == SQLITE_READONLY_DBMOVED)
            return Code::FileMoved;
        return isFolderReadOnly(path) ? Code::FolderReadOnly : Code::ReadOnly;
    case SQLITE_FULL:
        return Code::DiskFull;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Code::NotADatabase;
    case SQLITE_INTERRUPT:
        if (timeLimitExpired)
            return Code::TooSlow;
        break;
    default:
        break;
    }
    *detail = message;
    return Code::Other;
}

} // namespace velmora
