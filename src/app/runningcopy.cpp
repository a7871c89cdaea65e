// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runningcopy.h"

#include "app/signalnotifier.h"
#include "store/datafilelock.h"
#include "ui/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace velmora {

namespace {

bool holderIsVelmora(const DataFileLock &lock)
{
    // The lock names its holder's program as this copy's lock would.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return lock.isHolderOnThisMachine() && lock.holderProgram() == program;
}

QString alreadyOpenText(const DataFileLock &lock)
{
    QString text = QStringLiteral("Velmora is already open");
    if (!lock.isHolderOnThisMachine() && !lock.holderHost().isEmpty())
        text += QStringLiteral(" on %1").arg(lock.holderHost());
    text += QStringLiteral(
                ".\n\nOnly one copy of Velmora at a time can keep the figures in %1. "
                "Switch to the Velmora window that is open.\n\n"
                "If no copy of Velmora is running, delete %2 and start Velmora again.")
                .arg(QDir::toNativeSeparators(lock.dataFilePath()), QDir::toNativeSeparators(lock.path()));
    return text;
}

} // namespace

int meetRunningCopy(const DataFileLock &lock)
{
    if (holderIsVelmora(lock) && SignalNotifier::askToBringForward(lock.holderPid())) {
        std::fputs("Velmora is already open; its window was brought forward.\n", stderr);
        return 0;
    }
    const QString text = alreadyOpenText(lock);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // The folder and the host come from the user's settings: plain text.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmora"), text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("alreadyOpenMessage"));
    showAsPlainText(box);
    box.exec();
    return 1;
}

} // namespace velmora
