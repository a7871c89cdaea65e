// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures as whole processes on a full record, against two floors:
// reading the same record with the sqlite3 shell (sqlite3 -csv FILE
// 'SELECT * FROM GPA'), and an empty Qt Core program that prints one line.
// show, export and transcript, each started afresh, in turn with the floors
// (the order turned every round). Printed: the median and fastest wall time
// of each, and each median over each floor's.
//
// Usage: bench_figures [rounds]   (default 21)

#include "store/graderecord.h"
#include "store/gradestore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora;

namespace {

struct Series
{
    const char *name;
    QString program;
    QStringList arguments;
    QList<double> ms;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One start to its end, in milliseconds; negative where it failed.
double runOnce(const Series &series)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(series.program, series.arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// Ten full terms: six classes each, their term figures and the totals.
bool makeFullRecord()
{
    GradeStore store;
    if (!store.open(DataFile::standardPath(), GradeStore::Access::DataFolder))
        return false;
    const StoreResult<QList<qint64>> ids = store.recordIds();
    if (!ids || ids.value.isEmpty())
        return false;
    QList<QPair<QString, QString>> texts;
    for (int term = 1; term <= GradeRecord::TermCount; ++term) {
        for (int k = 1; k <= GradeRecord::ClassCount; ++k) {
            texts.append({GradeRecord::classGradeField(term, k), QString::number(2 + (term + k) % 3) + QStringLiteral(".5")});
            texts.append({GradeRecord::classHoursField(term, k), QString::number(1 + k % 4)});
        }
        texts.append({GradeRecord::termPointsField(term), QStringLiteral("52.5")});
        texts.append({GradeRecord::termHoursField(term), QStringLiteral("16")});
    }
    texts.append({GradeRecord::termPointsField(GradeRecord::TotalsIndex), QStringLiteral("525")});
    texts.append({GradeRecord::termHoursField(GradeRecord::TotalsIndex), QStringLiteral("160")});
    GradeFigures figures;
    for (const auto &[field, text] : std::as_const(texts))
        figures.setText(field, text);
    return bool(store.save(ids.value.first(), GradeFigures(), figures));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty()) {
        std::printf("bench_figures: skipped, the sqlite3 shell is not installed (scripts/setup.sh installs it)\n");
        return 0;
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path()));
    if (!makeFullRecord()) {
        std::fprintf(stderr, "bench_figures: the full record could not be made\n");
        return 1;
    }
    const QString file = DataFile::standardPath();
    const QString figures = QStringLiteral(VELMORA_FIGURES);
    const QString pdf = home.filePath(QStringLiteral("transcript.pdf"));
    QList<Series> all{
        {"sqlite3 -csv (the floor)", sqlite, {QStringLiteral("-csv"), file, QStringLiteral("SELECT * FROM GPA")}, {}},
        {"empty Qt Core program", QStringLiteral(VELMORA_EMPTY_CORE), {}, {}},
        {"velmora-figures show", figures, {QStringLiteral("show")}, {}},
        {"velmora-figures export", figures, {QStringLiteral("export")}, {}},
        {"velmora-figures transcript", figures, {QStringLiteral("transcript"), QStringLiteral("-o"), pdf}, {}},
    };
    // One start each first, to fill the disk and font caches.
    for (const Series &series : all) {
        if (runOnce(series) < 0) {
            std::fprintf(stderr, "bench_figures: %s failed\n", series.name);
            return 1;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        QList<Series *> order;
        for (Series &series : all)
            order.append(&series);
        std::rotate(order.begin(), order.begin() + round % order.size(), order.end());
        for (Series *series : order) {
            const double ms = runOnce(*series);
            if (ms < 0) {
                std::fprintf(stderr, "bench_figures: %s failed\n", series->name);
                return 1;
            }
            series->ms.append(ms);
        }
    }
    const double floor = median(all.at(0).ms);
    const double emptyCore = median(all.at(1).ms);
    std::printf("Whole processes on a full record, %d rounds in turn\n", rounds);
    std::printf("%-28s %10s %11s %9s %12s\n", "command", "median ms", "fastest ms", "/ sqlite3", "/ empty Qt");
    for (const Series &series : all)
        std::printf("%-28s %10.1f %11.1f %8.2fx %11.2fx\n", series.name, median(series.ms),
                    *std::min_element(series.ms.begin(), series.ms.end()), median(series.ms) / floor,
                    median(series.ms) / emptyCore);
    std::printf("goal: show and export within 1.15x the empty Qt Core program, transcript within 300 ms\n");
    return 0;
}
