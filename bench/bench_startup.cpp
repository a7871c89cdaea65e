// SPDX-License-Identifier: GPL-3.0-or-later
// Start to first paint, Velmora against an empty Qt window with one line
// edit, in one run on one X server, with the main screen built from its
// tables without its store between them (mainscreentables.cpp), so that the
// store's share of the start is a figure of its own. The programs are
// started in turn (the order turned every round), each as a fresh process,
// until the first paint of its first window. Printed: the median and the fastest time of
// each, the ratio of the medians, the peak resident memory (VmHWM) at first
// paint, and the CPU time spent up to it (less swayed than the time on a
// machine busy with other work).
//
// All three run with the same environment and the same probe library
// (firstpaintprobe.cpp, through LD_PRELOAD), which reports the moment of the
// first paint and ends the program there. The X server is an Xvfb started
// here, with a display number it picks itself.
//
// Last, Velmora is started once more without the probe and, once its main
// screen has opened the data file, the libraries it has mapped are read
// from /proc: Qt Help, Qt Print Support and Qt Network (with Kerberos,
// GSSAPI and proxy libraries) are the ones the main screen needs not.
//
// Usage: bench_startup [rounds [program]]
//   rounds   how many rounds of one start of each program (default 21)
//   program  another build of Velmora to measure in place of this one

#include "firstpaint.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <sys/wait.h>
#include <unistd.h>

using namespace velmora::firstpaint;

namespace {

// Whether process `pid` has a file open whose path ends with `suffix`.
bool hasOpen(pid_t pid, const QByteArray &suffix)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QStringList entries = fds.entryList(QDir::Files | QDir::System);
    for (const QString &fd : entries) {
        if (QFile::symLinkTarget(fds.filePath(fd)).endsWith(QString::fromLocal8Bit(suffix)))
            return true;
    }
    return false;
}

// Starts `program`, waits until its main screen has opened the data file
// and a moment more, and lists which of `libraries` it has mapped.
QList<QByteArray> mappedOnceUp(const QByteArray &program, const QList<QByteArray> &libraries)
{
    const pid_t pid = fork();
    if (pid == 0)
        execQuietly(program, {});
    if (pid < 0)
        return {"(no process)"};
    const qint64 deadline = monotonicNs() + qint64(WaitMs) * 1000000;
    while (!hasOpen(pid, "/Gpa.sqlite") && monotonicNs() < deadline)
        usleep(20000);
    usleep(500000);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    const QByteArray all = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    QList<QByteArray> mapped;
    for (const QByteArray &library : libraries) {
        if (all.contains(library))
            mapped << library;
    }
    return mapped;
}

} // namespace

int main(int argc, char *argv[])
{
    const int pairs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const QString xvfbBinary = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfbBinary.isEmpty()) {
        std::printf("bench_startup: skipped, Xvfb is not installed (scripts/setup.sh installs it)\n");
        return 0;
    }

    QTemporaryDir home;
    const bool busKnown = setUpEnvironment(home);

    Xvfb xvfb;
    if (!xvfb.start(xvfbBinary)) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.display().constData(), 1);

    const QByteArray probe = VELMORA_PROBE_LIBRARY;
    Series velmora{"Velmora main screen", argc > 2 ? QByteArray(argv[2]) : QByteArray(VELMORA_PROGRAM), {}, {}, {}};
    Series empty{"empty window + line edit", VELMORA_EMPTY_WINDOW, {}, {}, {}};
    Series tables{"main screen, no store", VELMORA_MAIN_SCREEN_TABLES, {}, {}, {}};
    const QList<Series *> all{&velmora, &tables, &empty};

    // One start each first: Velmora makes its data file, and both fill the
    // font and disk caches.
    if (!measureInTurn(all, pairs, probe, "bench_startup"))
        return 1;

    std::printf("Start to first paint, %d rounds in turn on Xvfb %s%s\n", pairs,
                xvfb.display().constData(), busKnown ? "" : ", no session bus");
    std::printf("%-26s %10s %11s %18s %15s\n", "program", "median ms", "fastest ms", "VmHWM median MiB",
                "CPU median ms");
    for (const Series *s : all) {
        std::printf("%-26s %10.1f %11.1f %18.1f %15.1f\n", s->name, median(s->ms),
                    *std::min_element(s->ms.begin(), s->ms.end()), median(s->hwmKb) / 1024.0, median(s->cpuMs));
    }
    std::printf("ratio Velmora / empty window: time %.2fx, memory %.2fx, CPU time %.2fx "
                "(goal: time and memory at most 1.15x)\n",
                median(velmora.ms) / median(empty.ms), double(median(velmora.hwmKb)) / median(empty.hwmKb),
                median(velmora.cpuMs) / median(empty.cpuMs));
    std::printf("the store's share (Velmora less the main screen without its store): time %.1f ms, "
                "memory %.1f MiB, CPU time %.1f ms\n",
                median(velmora.ms) - median(tables.ms), (median(velmora.hwmKb) - median(tables.hwmKb)) / 1024.0,
                median(velmora.cpuMs) - median(tables.cpuMs));

    const QList<QByteArray> unneeded{"libQt6Help", "libQt6PrintSupport", "libQt6Network", "libgssapi_krb5",
                                     "libkrb5", "libproxy"};
    QList<QByteArray> mapped = mappedOnceUp(velmora.program, unneeded);
    std::printf("mapped once the main screen is up, of %s: %s\n", unneeded.join(", ").constData(),
                mapped.isEmpty() ? "none" : mapped.join(", ").constData());
    return 0;
}
