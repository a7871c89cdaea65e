// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqlitefault.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <fcntl.h>
#include <unistd.h>

namespace velmora {

namespace {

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

StoreFault::Code sqliteFault(const QSqlError &error, const QString &path, bool timeLimitExpired,
                             QString *detail)
{
    using Code = StoreFault::Code;
    const int code = error.nativeErrorCode().toInt();
    switch (code & 0xff) {
    case SqliteBusy:
    case SqliteLocked:
        return Code::Locked;
    case SqliteReadOnly:
        if (code == SqliteReadOnlyMoved)
            return Code::FileMoved;
        return isFolderReadOnly(path) ? Code::FolderReadOnly : Code::ReadOnly;
    case SqliteFull:
        return Code::DiskFull;
    case SqliteNotADatabase:
    case SqliteCorrupt:
        return Code::NotADatabase;
    case SqliteInterrupt:
        if (timeLimitExpired)
            return Code::TooSlow;
        break;
    default:
        break;
    }
    *detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return Code::Other;
}

} // namespace velmora
