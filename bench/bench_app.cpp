// SPDX-License-Identifier: GPL-3.0-or-later
// Time of the program's own steps as a user meets them, on the offscreen
// platform with a real data file: from nothing to the main screen's first
// paint, one round trip main screen -> quit screen -> main screen, with the
// main screen's write-back of a changed box on the way out, and one round
// trip main screen -> First Term -> main screen with both write-backs.

#include "screens/screenfactory.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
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

QPushButton *buttonCaptioned(ScreenWindow *screen, const QString &caption)
{
    const auto buttons = screen->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

// The stored texts of two fields, read through a connection of its own.
QStringList storedFields(const QString &first, const QString &second)
{
    QStringList texts;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_check"));
        db.setDatabaseName(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Velmora/Gpa.sqlite"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT \"%1\", \"%2\" FROM GPA").arg(first, second), db);
            if (query.next())
                texts << query.value(0).toString() << query.value(1).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_check"));
    return texts;
}

// Main screen -> First Term -> main screen, as the user goes: a figure typed
// on the main screen, "First Term" from the menu (the main screen writes it
// back, synced, before the term screen reads), a figure typed there, "Main
// Menu" (the term screen writes back, synced, before the main screen reads).
// Each repetition is one round trip, so the median is that of round trips.
void BM_MainFirstTermMainRoundTrip(benchmark::State &state)
{
    static int round = 0;
    ScreenNavigator navigator(createScreen);
    navigator.show(ScreenId::Main);
    settle();
    QString typedOnMain;
    QString typedOnTerm;
    for (auto _ : state) {
        ScreenWindow *main = navigator.screen(ScreenId::Main);
        typedOnMain = QString::number(++round);
        main->control<QLineEdit>(QStringLiteral("Text1"))->setText(typedOnMain);
        main->findChild<QAction *>(QStringLiteral("mnufirstterm"))->trigger();
        ScreenWindow *term = navigator.screen(ScreenId::Term1);
        if (!term) {
            state.SkipWithError("the first term screen did not load");
            break;
        }
        typedOnTerm = QString::number(round + 1000);
        term->control<QLineEdit>(QStringLiteral("firstText1"))->setText(typedOnTerm);
        buttonCaptioned(term, QStringLiteral("Main Menu"))->click();
        settle();
        if (!navigator.screen(ScreenId::Main)) {
            state.SkipWithError("the main screen did not come back");
            break;
        }
    }
    // Both figures reached the file (the timing has stopped here).
    const QStringList stored = storedFields(QStringLiteral("firstquartergpa1"), QStringLiteral("quartergpa1"));
    if (stored != QStringList{typedOnTerm, typedOnMain})
        state.SkipWithError("a write-back did not reach the file");
    navigator.unload(ScreenId::Main);
    settle();
}
BENCHMARK(BM_MainFirstTermMainRoundTrip)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(41)
    ->ReportAggregatesOnly(true);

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
