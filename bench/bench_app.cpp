// Time of the program's own steps as a user meets them, on the offscreen
// platform with a real data file: from nothing to the main screen's first
// paint, and one round trip main screen -> quit screen -> main screen, with
// the main screen's write-back of a changed box on the way out.

#include "app/screennavigator.h"
#include "app/screenwindow.h"
#include "screens/screenfactory.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

// Waits for the first paint event of a window.
class FirstPaint : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_StartToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        ScreenNavigator navigator(createScreen);
        FirstPaint watcher;
        qApp->installEventFilter(&watcher);
        navigator.show(ScreenId::Main);
        while (!watcher.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        qApp->removeEventFilter(&watcher);
        state.PauseTiming();
        navigator.unload(ScreenId::Main);
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MainQuitMainRoundTrip(benchmark::State &state)
{
    ScreenNavigator navigator(createScreen);
    navigator.show(ScreenId::Main);
    int round = 0;
    for (auto _ : state) {
        ScreenWindow *main = navigator.screen(ScreenId::Main);
        main->control<QLineEdit>(QStringLiteral("Text1"))->setText(QString::number(++round));
        main->findChild<QAction *>(QStringLiteral("mnuexit"))->trigger();
        navigator.screen(ScreenId::Quit)->control<QPushButton>(QStringLiteral("Command1"))->click();
        settle();
        if (!navigator.screen(ScreenId::Main)) {
            state.SkipWithError("the main screen did not come back");
            break;
        }
    }
}
BENCHMARK(BM_MainQuitMainRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// The offscreen platform notes every raise and size hint it cannot honour.
void dropPlatformNotes(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (!message.startsWith(QLatin1String("This plugin does not support")))
        fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropPlatformNotes);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setQuitOnLastWindowClosed(false);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
