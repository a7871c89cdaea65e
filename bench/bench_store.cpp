// SPDX-License-Identifier: GPL-3.0-or-later
// Time per operation of the grade record store, on a real file in a
// temporary data folder: opening the main screen's binding with its 22
// boxes (open, read, fill, close), and a write-back of 14 changed boxes,
// committed and synced to disk as every write-back is.

#include "store/graderecord.h"
#include "ui/recordbinding.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace velmora;

namespace {

const QString MainScreenName = QStringLiteral("C:\\Program Files\\gpa\\Gpa.mdb");

// The main screen's binding: a box for each of the 22 main fields.
struct MainScreen
{
    MainScreen()
    {
        for (const QString &field : GradeRecord::fieldNames().mid(0, 22)) {
            auto *box = new QLineEdit(&window);
            binding.bind(box, field);
            boxes.append(box);
        }
    }

    QWidget window;
    RecordBinding binding{MainScreenName};
    QList<QLineEdit *> boxes;
};

void BM_OpenAndFill22Boxes(benchmark::State &state)
{
    MainScreen screen;
    if (!screen.binding.open()) {   // first start: makes the file
        state.SkipWithError(qPrintable(screen.binding.lastError()));
        return;
    }
    for (QLineEdit *box : std::as_const(screen.boxes))
        box->setText(QStringLiteral("87.25"));
    screen.binding.writeBack();
    screen.binding.close();

    for (auto _ : state) {
        if (!screen.binding.open()) {
            state.SkipWithError(qPrintable(screen.binding.lastError()));
            break;
        }
        screen.binding.close();
    }
}
BENCHMARK(BM_OpenAndFill22Boxes)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WriteBack14ChangedBoxes(benchmark::State &state)
{
    MainScreen screen;
    if (!screen.binding.open()) {
        state.SkipWithError(qPrintable(screen.binding.lastError()));
        return;
    }
    const QList<QLineEdit *> changed = screen.boxes.mid(0, 14);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = QString::number(++round) + QStringLiteral(".5");
        for (QLineEdit *box : changed)
            box->setText(text);
        state.ResumeTiming();
        if (!screen.binding.writeBack()) {
            state.SkipWithError(qPrintable(screen.binding.lastError()));
            break;
        }
    }
    screen.binding.close();
}
BENCHMARK(BM_WriteBack14ChangedBoxes)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The data folder lies on the disk the temporary folder is on, so the
    // write-back's sync is a real one.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
