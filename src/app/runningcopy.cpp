// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/runningcopy.h"

#include "store/datafilelock.h"
#include "ui/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace velmora {

namespace {

// How long a second start waits for the running copy, which may have taken
// the lock a moment ago and not yet have taken its name.
constexpr int AnswerWaitMs = 2000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Builds the message for a lock held on another machine; the " on …" part is added only when the
// lock names a host, so a lock without one reads just "Velmora is already open.".
QString alreadyOpenElsewhereText(const DataFileLock &lock)
{
    QString text = QStringLiteral("Velmora is already open");
    if (!lock.holderHost().isEmpty())
        text += QStringLiteral(" on %1").arg(lock.holderHost());
    text += QStringLiteral(
                ".\n\nOnly one copy of Velmora at a time can keep the figures in %1. "
                "Switch to the Velmora window that is open.\n\n"
                "If no copy of Velmora is running, delete %2 and start Velmora again.")
                .arg(native(lock.dataFilePath()), native(lock.path()));
    return text;
}

// The lock names a copy on this machine, which did not answer, and the lock
// could not be taken over.
QString unansweredText(const DataFileLock &lock)
{
    // A process number of 0 or below is left out of the sentence, leaving only "another copy of
    // Velmora".
    const QString holder = lock.holderPid() > 0
        ? QStringLiteral("another copy of Velmora (process %1)").arg(lock.holderPid())
        : QStringLiteral("another copy of Velmora");
    QString text = QStringLiteral("Velmora could not start: its lock file %1 says that %2 keeps the "
                                  "figures in %3, but no copy of Velmora answered, and the lock "
                                  "file could not be taken over")
                       .arg(native(lock.path()), holder, native(lock.dataFilePath()));
    const QString folder = QFileInfo(lock.path()).absolutePath();
    // Asks with access(W_OK) whether this process may write in the lock's folder; only when it may
    // not is the read-only note added inside the sentence, before its closing full stop.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        text += QStringLiteral(" (its folder %1 is read-only)").arg(native(folder));
    text += QStringLiteral(".\n\nIf a Velmora window is open, switch to it. If none is, delete %1 "
                           "and start Velmora again.")
                .arg(native(lock.path()));
    return text;
}

void show(const QString &objectName, const QString &text)
{
    // The text also goes to standard error, so it is kept even where the box cannot be seen.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // The paths and the host come from the user's settings: plain text.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velmora"), text, QMessageBox::Ok);
    // Each of the three boxes gets its own object name, so they can be told apart by that name.
    box.setObjectName(objectName);
    showAsPlainText(box);
    // Blocks until the single OK button closes the box.
    box.exec();
}

} // namespace

int meetRunningCopy(const DataFileLock &lock)
{
    const bool here = lock.isHolderOnThisMachine();
    // Only a holder on this machine is asked over the bus; for one elsewhere the && skips the
    // call. The call waits up to AnswerWaitMs for an answer.
    if (here && RunningCopyChannel::askToBringForward(lock.dataFilePath(), AnswerWaitMs)) {
        std::fputs("Velmora is already open; its window was brought forward.\n", stderr);
        return 0;
    }
    // A holder here that did not answer gets the unanswered-lock text; a holder elsewhere gets the
    // already-open text.
    if (here)
        show(QStringLiteral("lockNotAnsweredMessage"), unansweredText(lock));
    else
        show(QStringLiteral("alreadyOpenMessage"), alreadyOpenElsewhereText(lock));
    return 1;
}

void reportRefusedLock(const DataFileLock &lock)
{
    // Both %1 in the text take the lock's path, and %2 takes the lock's last error.
    show(QStringLiteral("lockRefusedMessage"),
         QStringLiteral("Velmora cannot use its lock file %1: %2, so Velmora leaves it as it is.\n\n"
                        "Velmora opens without its lock file: a second copy started on the same "
                        "figures would not notice this one, so keep to this window. Remove what "
                        "stands at %1 to have the lock file again.")
             .arg(native(lock.path()), lock.lastError()));
}

} // namespace velmora
