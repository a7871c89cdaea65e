// SPDX-License-Identifier: GPL-3.0-or-later
// What a long text costs a line edit, on the offscreen platform: setText()
// and the first paint of a shown box, for texts of 40,000 characters to ten
// million. The figures behind GradeStore::MaxBoxText, the longest text a box
// is given. Each run reports the growth of the resident memory while the
// box holds the text.

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <climits>

namespace {

// Resident memory in kilobytes, from /proc/self/statm.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : 0;
}

// Figures and blanks, as a long pasted list of figures would be.
QString figures(qsizetype length)
{
    QString text;
    text.reserve(length);
    for (qsizetype i = 0; text.size() < length; ++i)
        text += QLatin1String("3.67 ");
    text.truncate(length);
    return text;
}

void BM_ShowLongText(benchmark::State &state)
{
    const QString text = figures(state.range(0));
    long grown = 0;
    for (auto _ : state) {
        const long before = residentKb();
        QLineEdit box;
        box.setMaxLength(INT_MAX);
        box.resize(100, 20);
        box.setText(text);
        box.show();
        box.repaint();
        QCoreApplication::processEvents();
        grown = std::max(grown, residentKb() - before);
    }
    state.counters["resident_MB"] = double(grown) / 1024;
}
BENCHMARK(BM_ShowLongText)
    ->Arg(40'000)
    ->Arg(1'000'000)
    ->Arg(2'000'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
