// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/storemessages.h"

#include "store/gradestore.h"

#include <QFileInfo>

namespace velmora {

namespace {

QString secondsText(int milliseconds)
{
    if (milliseconds == 1000)
        return QStringLiteral("1 second");
    return QStringLiteral("%1 seconds").arg(milliseconds / 1000.0);
}

} // namespace

// "<what could not be done> <file>: <reason>.\n<what became of the figures>"
QString storeFaultMessage(const StoreFault &fault)
{
    using Action = StoreFault::Action;
    using Fault = StoreFault::Code;
    const QString &detail = fault.detail;
    const QString path = fault.code == Fault::UnknownName
        ? QLatin1Char('"') + fault.path + QLatin1Char('"')
        : fault.path;
    QString lead;
    QString outcome;
    switch (fault.action) {
    case Action::Open:
        lead = QStringLiteral("Velmora could not open %1");
        outcome = QStringLiteral("Anything you type on this screen is kept, and saved once the "
                                 "file can be opened.");
        break;
    case Action::Read:
        lead = QStringLiteral("Velmora could not read your figures from %1");
        outcome = QStringLiteral("The boxes still show what they showed before.");
        break;
    case Action::Save:
        lead = QStringLiteral("Velmora could not save your figures to %1");
        outcome = QStringLiteral("Your figures are still on the screen; the file keeps what it "
                                 "held before.");
        break;
    case Action::Clear:
        lead = QStringLiteral("Velmora could not clear the figures in %1");
        outcome = QStringLiteral("The figures in the file have not been cleared.");
        break;
    }

    QString reason;
    switch (fault.code) {
    case Fault::None:
        return {};
    case Fault::UnknownName:
        reason = QStringLiteral("that is not the file that holds your figures; Velmora keeps "
                                "them in %1").arg(GradeStore::dataFilePath());
        break;
    case Fault::CannotCreateFolder:
        reason = QStringLiteral("its folder %1 could not be created (%2)")
                     .arg(QFileInfo(GradeStore::dataFilePath()).absolutePath(), detail);
        break;
    case Fault::CannotCreateFile:
        reason = QStringLiteral("the file could not be created (%1)").arg(detail);
        break;
    case Fault::NotAFile:
        reason = QStringLiteral("Velmora keeps your figures in a regular file, and this is %1, so "
                                "Velmora leaves it as it is").arg(detail);
        break;
    case Fault::NotADatabase:
        reason = QStringLiteral("the file is damaged or is not a database at all, so Velmora "
                                "leaves it as it is");
        break;
    case Fault::TableMissing:
        reason = QStringLiteral("the file has no table \"%1\"").arg(GradeStore::TableName);
        break;
    case Fault::FieldMissing:
        reason = detail;
        break;
    case Fault::WrongShape:
        reason = detail + QStringLiteral(", so Velmora leaves the file as it is");
        break;
    case Fault::RecordMissing:
        reason = QStringLiteral("the record shown on the screen is no longer in table \"%1\"; "
                                "another program may have removed it").arg(GradeStore::TableName);
        break;
    case Fault::ReadOnly:
        reason = QStringLiteral("the file is read-only");
        break;
    case Fault::FolderReadOnly:
        reason = QStringLiteral("its folder %1 is read-only, and Velmora saves by writing a "
                                "journal beside the file").arg(QFileInfo(GradeStore::dataFilePath()).absolutePath());
        break;
    case Fault::FolderOfAnotherUser:
        reason = QStringLiteral("its folder %1 belongs to %2, who could read and change your "
                                "figures there, so Velmora does not use it")
                     .arg(QFileInfo(GradeStore::dataFilePath()).absolutePath(), detail);
        break;
    case Fault::FileOfAnotherUser:
        reason = QStringLiteral("the file belongs to %1, who could read and change your figures "
                                "in it, so Velmora leaves it as it is").arg(detail);
        break;
    case Fault::FileMoved:
        reason = QStringLiteral("the file was moved or deleted while Velmora was using it");
        break;
    case Fault::Locked:
        reason = QStringLiteral("another program kept the file locked for more than %1")
                     .arg(secondsText(fault.milliseconds));
        break;
    case Fault::DiskFull:
        reason = QStringLiteral("the disk is full");
        break;
    case Fault::TooSlow:
        reason = QStringLiteral("the file took longer than %1 to answer, so Velmora stopped "
                                "waiting for it").arg(secondsText(fault.milliseconds));
        break;
    case Fault::ChangedElsewhere:
        reason = QStringLiteral("another program changed %1 in the file since this screen read "
                                "it, and Velmora does not overwrite such a change without asking")
                     .arg(detail);
        break;
    case Fault::Other:
        reason = QStringLiteral("the database engine reported \"%1\"").arg(detail);
        break;
    }
    return lead.arg(path) + QLatin1String(": ") + reason + QLatin1String(".\n") + outcome;
}

QString storeFaultMessage(StoreFault::Action action, StoreFault::Code code)
{
    StoreFault fault;
    fault.action = action;
    fault.code = code;
    fault.path = GradeStore::dataFilePath();
    return storeFaultMessage(fault);
}

} // namespace velmora
