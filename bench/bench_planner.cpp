// SPDX-License-Identifier: GPL-3.0-or-later
// Start to first paint, Velmora Planner against an empty Qt window holding a
// Qt Charts chart (emptychart.cpp), on one X server of this run's own. The
// planner opens a data file of four terms of classes with names
// (plannerfile.h), so that it paints real figures. The two programs are
// started in turn (the order turned every round), each as a fresh process,
// until the first paint of its first window, with the same environment and
// the same probe library as bench_startup (firstpaintprobe.cpp, through
// LD_PRELOAD). Printed: the median and the fastest time of each, the peak
// resident memory (VmHWM) at first paint, the CPU time spent up to it, and
// the ratios of the medians.
//
// Usage: bench_planner [rounds [program]]
//   rounds   how many rounds of one start of each program (default 21)
//   program  another build of velmora-planner to measure in place of this one

#include "firstpaint.h"
#include "plannerfile.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora::firstpaint;

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const QString xvfbBinary = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfbBinary.isEmpty()) {
        std::printf("bench_planner: skipped, Xvfb is not installed (scripts/setup.sh installs it)\n");
        return 0;
    }

    QTemporaryDir home;
    const bool busKnown = setUpEnvironment(home);
    const QString file = home.filePath(QStringLiteral("data/figures.sqlite"));
    if (!velmora::plannerbench::makeFourTermFile(file)) {
        std::fprintf(stderr, "bench_planner: the data file could not be made\n");
        return 1;
    }

    Xvfb xvfb;
    if (!xvfb.start(xvfbBinary)) {
        std::fprintf(stderr, "bench_planner: Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", xvfb.display().constData(), 1);

    const QByteArray probe = VELMORA_PROBE_LIBRARY;
    Series planner{"Velmora Planner",
                   argc > 2 ? QByteArray(argv[2]) : QByteArray(VELMORA_PLANNER),
                   {},
                   {},
                   {},
                   {"--file", QFile::encodeName(file)}};
    Series chart{"empty window + chart", VELMORA_EMPTY_CHART, {}, {}, {}, {}};
    const QList<Series *> all{&planner, &chart};
    if (!measureInTurn(all, rounds, probe, "bench_planner"))
        return 1;

    std::printf("Start to first paint, %d rounds in turn on Xvfb %s%s, the planner on %d terms of figures\n", rounds,
                xvfb.display().constData(), busKnown ? "" : ", no session bus",
                velmora::plannerbench::FilledTerms);
    std::printf("%-22s %10s %11s %18s %15s\n", "program", "median ms", "fastest ms", "VmHWM median MiB",
                "CPU median ms");
    for (const Series *s : all) {
        std::printf("%-22s %10.1f %11.1f %18.1f %15.1f\n", s->name, median(s->ms),
                    *std::min_element(s->ms.begin(), s->ms.end()), median(s->hwmKb) / 1024.0, median(s->cpuMs));
    }
    std::printf("ratio planner / empty window + chart: time %.2fx, memory %.2fx, CPU time %.2fx "
                "(goal: within 1.3x in time and memory)\n",
                median(planner.ms) / median(chart.ms), double(median(planner.hwmKb)) / median(chart.hwmKb),
                median(planner.cpuMs) / median(chart.cpuMs));
    return 0;
}
