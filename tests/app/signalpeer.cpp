// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of the program whose event loop never runs: it catches the ending
// signals, says "ready" and then only waits, so that none is ever taken.

#include "app/signalnotifier.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    velmora::SignalNotifier notifier;
    if (!notifier.isActive())
        return 2;
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
