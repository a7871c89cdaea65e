// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outsiderequests.h"
#include "app/runningcopy.h"
#include "app/sessionbus.h"
#include "app/signalnotifier.h"
#include "screens/screenfactory.h"
#include "store/datafilelock.h"
#include "ui/screenfile.h"
#include "ui/screenfonts.h"
#include "ui/screennavigator.h"
#include "ui/screenstyle.h"
#include "ui/version.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

using namespace velmora;

namespace {

int run(int argc, char *argv[], int *endingSignal)
{
    keepSessionBusFromAutolaunching();
    QApplication app(argc, argv);
    QApplication::setStyle(new ScreenStyle);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION_TEXT));
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmora.Velmora"));
    // Switching screens closes one window before the next appears; the
    // navigator alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    ScreenNavigator navigator(createScreen);
    QObject::connect(&navigator, &ScreenNavigator::ended, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    OutsideRequests outside(navigator);

    DataFileLock lock(ScreenFile::path());
    switch (lock.take()) {
    case DataFileLock::Outcome::Taken:
        if (!outside.answerSecondStarts(lock.dataFilePath()))
            std::fputs("A second start of Velmora cannot reach this copy: there is no session bus, "
                       "or this copy's name could not be taken on it.\n",
                       stderr);
        break;
    case DataFileLock::Outcome::HeldElsewhere: {
        const int status = meetRunningCopy(lock);
        *endingSignal = outside.endingSignal();
        return status;
    }
    case DataFileLock::Outcome::Unavailable:
        std::fprintf(stderr, "Velmora could not make its lock file %s (%s); a second copy started now "
                     "would not be noticed.\n",
                     qPrintable(QDir::toNativeSeparators(lock.path())), qPrintable(lock.lastError()));
        break;
    case DataFileLock::Outcome::Refused:
        reportRefusedLock(lock);
        break;
    }

    navigator.show(ScreenId::Main);
    outside.watchForLostDisplay();
    // A signal taken while a message of the start was open has ended the
    // program already.
    const int status = navigator.hasEnded() ? 0 : app.exec();
    *endingSignal = outside.endingSignal();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    int endingSignal = 0;
    const int status = run(argc, argv, &endingSignal);
    // Ended by a signal: everything is stored and released by now; end by
    // that signal, so that whoever sent it sees it.
    if (endingSignal != 0)
        SignalNotifier::endAsSignalled(endingSignal);
    return status;
}
