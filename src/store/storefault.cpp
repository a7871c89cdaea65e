// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/storefault.h"

#include "store/graderecord.h"

#include <QFileInfo>

namespace velmora {

namespace {

// Turns a wait in milliseconds into words by dividing by 1000: 3000 gives "3 seconds", 1500 gives
// "1.5 seconds", and 0 gives "0 seconds".
QString secondsText(int milliseconds)
{
    // Only exactly 1000 takes the singular; 1001 still goes through the division and reads "1.001
    // seconds".
    if (milliseconds == 1000)
        return QStringLiteral("1 second");
    return QStringLiteral("%1 seconds").arg(milliseconds / 1000.0);
}

} // namespace

QString StoreFault::reason() const
{
    // The folder of the fault's own path, worked out once for every code, though only
    // CannotCreateFolder, FolderReadOnly and FolderOfAnotherUser put it into their words.
    const QString folder = QFileInfo(path).absolutePath();
    QString reason;
    // Each code sets `reason` and breaks out; None alone returns at once, so an empty text always
    // means no fault.
    switch (code) {
    case Code::None:
        return {};
    case Code::UnknownName:
        // Here `detail` is the path of the file that really holds the figures, and `path` is only
        // the name the user gave.
        reason = QStringLiteral("that is not the file that holds your figures; Velmora keeps "
                                "them in %1").arg(detail);
        break;
    case Code::CannotCreateFolder:
        reason = QStringLiteral("its folder %1 could not be created (%2)").arg(folder, detail);
        break;
    case Code::CannotCreateFile:
        reason = QStringLiteral("the file could not be created (%1)").arg(detail);
        break;
    case Code::NotAFile:
        reason = QStringLiteral("Velmora keeps your figures in a regular file, and this is %1, so "
                                "Velmora leaves it as it is").arg(detail);
        break;
    case Code::NotADatabase:
        reason = QStringLiteral("the file is damaged or is not a database at all, so Velmora "
                                "leaves it as it is");
        break;
    case Code::TableMissing:
        reason = QStringLiteral("the file has no table \"%1\"").arg(GradeRecord::TableName);
        break;
    case Code::FieldMissing:
        // FieldMissing shows TableShape's reason as it stands, while WrongShape adds that the file
        // is left alone; both rely on `detail` having been filled.
        reason = detail;
        break;
    case Code::WrongShape:
        reason = detail + QStringLiteral(", so Velmora leaves the file as it is");
        break;
    case Code::RecordMissing:
        reason = QStringLiteral("the record is no longer in table \"%1\"; another program may "
                                "have removed it").arg(GradeRecord::TableName);
        break;
    case Code::NoRecord:
        reason = QStringLiteral("table \"%1\" holds no record of figures").arg(GradeRecord::TableName);
        break;
    case Code::EmptyFile:
        reason = QStringLiteral("the file is empty: it holds no figures");
        break;
    case Code::FileMissing:
        reason = QStringLiteral("there is no such file");
        break;
    case Code::ReadOnly:
        reason = QStringLiteral("the file is read-only");
        break;
    case Code::FolderReadOnly:
        reason = QStringLiteral("its folder %1 is read-only, and Velmora saves by writing a "
                                "journal beside the file").arg(folder);
        break;
    case Code::FolderOfAnotherUser:
        reason = QStringLiteral("its folder %1 belongs to %2, who could read and change your "
                                "figures there, so Velmora does not use it").arg(folder, detail);
        break;
    case Code::FileOfAnotherUser:
        reason = QStringLiteral("the file belongs to %1, who could read and change your figures "
                                "in it, so Velmora leaves it as it is").arg(detail);
        break;
    case Code::FileMoved:
        reason = QStringLiteral("the file was moved or deleted while Velmora was using it");
        break;
    case Code::Locked:
        // Locked and TooSlow read `milliseconds`; a fault made without it would read "more than 0
        // seconds".
        reason = QStringLiteral("another program kept the file locked for more than %1")
                     .arg(secondsText(milliseconds));
        break;
    case Code::DiskFull:
        reason = QStringLiteral("the disk is full");
        break;
    case Code::TooSlow:
        reason = QStringLiteral("the file took longer than %1 to answer, so Velmora stopped "
                                "waiting for it").arg(secondsText(milliseconds));
        break;
    case Code::ChangedElsewhere:
        reason = QStringLiteral("another program changed %1 in the file meanwhile").arg(detail);
        break;
    case Code::Other:
        // Other carries only the engine's words, quoted as it gave them.
        reason = QStringLiteral("the database engine reported \"%1\"").arg(detail);
        break;
    }
    return reason;
}

} // namespace velmora
