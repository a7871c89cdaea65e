// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What stands at a path, as lstat sees it, for tests that check a refused
// file, folder or link was left exactly as it was.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <sys/stat.h>

namespace velmora::testing {

// Type and mode, owner, and the bytes of a file or the target of a link;
// "nothing" where nothing stands.
inline QByteArray pathState(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "nothing";
    QByteArray seen = QByteArray::number(info.st_mode, 8) + ' ' + QByteArray::number(info.st_uid);
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            seen += ' ' + file.readAll().toHex();
    } else if (S_ISLNK(info.st_mode)) {
        seen += ' ' + QFile::encodeName(QFileInfo(path).symLinkTarget());
    }
    return seen;
}

} // namespace velmora::testing
