// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/readonlyopen.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

namespace velmora {

namespace {

// Bytes 18 and 19 of the header: the versions that write and read the
// file, 2 for write-ahead-log mode.
bool isIdleWalFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && (header.at(18) == 2 || header.at(19) == 2)
        && !QFileInfo::exists(path + QStringLiteral("-wal"));
}

} // namespace

int openReadOnly(const QString &path, sqlite3 **db)
{
    if (isIdleWalFile(path)) {
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
        return sqlite3_open_v2(uri.constData(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    return sqlite3_open_v2(QFile::encodeName(path).constData(), db, SQLITE_OPEN_READONLY, nullptr);
}

} // namespace velmora
