// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/firstfile.h"

#include "store/graderecord.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace velmora::FirstFile {

// Maps each DataFile::prepare outcome onto the StoreFault code of the same meaning; `detail` is
// filled by DataFile::prepare and passed on unchanged.
StoreFault::Code prepare(const QString &path, DataFile::Making making, QString *detail)
{
    using Code = StoreFault::Code;
    switch (DataFile::prepare(path, making, detail)) {
    case DataFile::Outcome::Ready:
        return Code::None;
    case DataFile::Outcome::Missing:
        return Code::FileMissing;
    case DataFile::Outcome::CannotCreateFolder:
        return Code::CannotCreateFolder;
    case DataFile::Outcome::CannotCreateFile:
        return Code::CannotCreateFile;
    case DataFile::Outcome::NotAFile:
        return Code::NotAFile;
    case DataFile::Outcome::FolderOfAnotherUser:
        return Code::FolderOfAnotherUser;
    case DataFile::Outcome::FileOfAnotherUser:
        return Code::FileOfAnotherUser;
    }
    // Any outcome not listed in the switch falls through to Code::Other.
    return Code::Other;
}

bool isBrandNew(const QString &path)
{
    return QFileInfo(path).size() == 0;
}

bool hasDatabaseHeader(const QString &path)
{
    QFile file(path);
    // The header is the 15 letters "SQLite format 3" and a zero byte; the 16-byte QByteArray takes
    // the literal's terminating zero as its last byte, so all 16 must match, and a file shorter
    // than 16 bytes reads fewer and fails.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

QString createTableStatement(const QString &table)
{
    return createTableStatement(table, GradeRecord::fieldNames());
}

QString createTableStatement(const QString &table, const QStringList &fields)
{
    QStringList columns;
    for (const QString &field : fields)
        columns.append(QLatin1Char('"') + field + QLatin1String("\" TEXT"));
    // Each field becomes a double-quoted TEXT column in list order; table "T" with fields {"a",
    // "b"} gives CREATE TABLE "T" ("a" TEXT, "b" TEXT).
    return QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, columns.join(QLatin1String(", ")));
}

} // namespace velmora::FirstFile
