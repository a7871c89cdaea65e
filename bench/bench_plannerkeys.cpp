// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in a grade cell to the repainted term GPA and chart, in one
// planner window (PlannerWindow with every pane) on a data file of four
// terms of classes (plannerfile.h), on an X server of this run's own (Xvfb;
// the offscreen platform where Xvfb is not installed).
//
// Each edit is what a student does in the Terms and classes pane: with a
// grade cell current, a key typed (the cell's editor opens with it) and
// Return; the timed span runs from that first key to the end of the event
// loop's pass that painted both the term GPA label and the chart, the
// grades chosen so that the term GPA changes at every edit. The Chart pane
// is taken out of the window's stack into a window of its own beside it,
// so that it is shown, and repaints, while the grade is typed. Between two
// edits the program is left idle for a moment, as between a student's
// keystrokes: the planner's own watch of the file sees its write then.
//
// The edits are measured twice: on a file with no snapshots beside it, and
// with the 20 snapshots Velmora keeps, which the History pane reads again at
// every change of the figures.
//
// Printed: the median, the 90th percentile and the longest of the edits,
// against the goal of 16 ms (one frame at 60 Hz), and of the parts of them
// up to the cell's editor open, the edit stored in the file (the document's
// figuresChanged) and every pane's figures redrawn, and the CPU time of
// the whole edit (less swayed than the time on a machine busy with other
// work).
//
// Usage: bench_plannerkeys [edits]   (default 100)

#include "firstpaint.h"
#include "plannerfile.h"

#include "planner/panes.h"
#include "planner/plannerdocument.h"
#include "planner/plannerwindow.h"
#include "planner/termspane.h"
#include "store/snapshots.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QChartView>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

using namespace velmora;

namespace {

constexpr int EditedTerm = 2;
constexpr int EditedClass = 3;
constexpr int WarmUpEdits = 10;
constexpr int IdleMs = 150;       // between two edits
constexpr int PaintWaitMs = 5000; // for one edit's repaint

// Notes the paints of the widgets it watches.
class PaintWatch : public QObject
{
public:
    void watch(QWidget *widget)
    {
        widget->installEventFilter(this);
        m_painted.insert(widget, false);
    }
    void reset()
    {
        for (auto it = m_painted.begin(); it != m_painted.end(); ++it)
            it.value() = false;
    }
    bool allPainted() const
    {
        return std::all_of(m_painted.cbegin(), m_painted.cend(), [](bool painted) { return painted; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto it = m_painted.find(static_cast<QWidget *>(watched));
            if (it != m_painted.end())
                it.value() = true;
        }
        return false;
    }

private:
    QHash<QWidget *, bool> m_painted;
};

void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

double percentile(QList<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const qsizetype at = std::clamp<qsizetype>(qsizetype(std::ceil(p * double(values.size()))) - 1, 0,
                                               values.size() - 1);
    return values[at];
}

// The CPU time of the whole process so far, all its threads.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Times
{
    QList<double> opened;
    QList<double> stored;
    QList<double> refreshed;
    QList<double> total;
    QList<double> cpu;
};

void printRow(const QByteArray &what, const QList<double> &ms)
{
    std::printf("%-48s %8.2f %8.2f %8.2f\n", what.constData(), firstpaint::median(ms), percentile(ms, 0.9),
                *std::max_element(ms.begin(), ms.end()));
}

} // namespace

int main(int argc, char *argv[])
{
    const int edits = argc > 1 ? std::max(1, atoi(argv[1])) : 100;

    QTemporaryDir home;
    firstpaint::setUpEnvironment(home);
    std::unique_ptr<firstpaint::Xvfb> xvfb;
    const QString xvfbBinary = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (!xvfbBinary.isEmpty()) {
        xvfb = std::make_unique<firstpaint::Xvfb>();
        if (!xvfb->start(xvfbBinary)) {
            std::fprintf(stderr, "bench_plannerkeys: Xvfb did not start\n");
            return 1;
        }
        setenv("DISPLAY", xvfb->display().constData(), 1);
    } else {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    const QString file = home.filePath(QStringLiteral("data/figures.sqlite"));
    if (!plannerbench::makeFourTermFile(file)) {
        std::fprintf(stderr, "bench_plannerkeys: the data file could not be made\n");
        return 1;
    }

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Planner"));

    PlannerDocument document(file);
    // Connected before any pane: the moment the edit is stored and the
    // panes are told.
    qint64 storedAt = 0;
    QElapsedTimer clock;
    QObject::connect(&document, &PlannerDocument::figuresChanged, [&] { storedAt = clock.nsecsElapsed(); });
    PlannerWindow window(&document);
    addPanes(window);
    // Connected after every pane: the moment they have all redrawn their
    // figures (and not yet painted them).
    qint64 refreshedAt = 0;
    QObject::connect(&document, &PlannerDocument::figuresChanged, [&] { refreshedAt = clock.nsecsElapsed(); });
    if (!document.open()) {
        std::fprintf(stderr, "bench_plannerkeys: the data file did not open: %s\n", qPrintable(document.error()));
        return 1;
    }
    auto *terms = qobject_cast<TermsPane *>(window.pane(QStringLiteral("terms")));
    if (!terms) {
        std::fprintf(stderr, "bench_plannerkeys: the planner has no Terms and classes pane\n");
        return 1;
    }
    window.showPane(QStringLiteral("terms"));
    window.move(0, 0);
    window.show();

    // The chart beside the window, so that it is on screen with the table.
    QWidget *chartPane = window.pane(QStringLiteral("chart"));
    QChartView *chartView = chartPane ? chartPane->findChild<QChartView *>() : nullptr;
    if (chartPane) {
        chartPane->setParent(nullptr);
        chartPane->setGeometry(0, 680, 980, 320);
        chartPane->show();
    }

    if (!QTest::qWaitForWindowExposed(&window) || (chartPane && !QTest::qWaitForWindowExposed(chartPane))) {
        std::fprintf(stderr, "bench_plannerkeys: the windows were not shown\n");
        return 1;
    }
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "bench_plannerkeys: the window did not become active\n");
        return 1;
    }

    terms->showTerm(EditedTerm);
    QTableWidget *table = terms->classTable();
    QLabel *termGpa = terms->figureLabel(QStringLiteral("termGpa"));
    PaintWatch paints;
    paints.watch(termGpa);
    if (chartView)
        paints.watch(chartView->viewport());
    idle(IdleMs);

    // Typed one key each, the grade points and letters of the scale in an
    // order that changes the term GPA at every edit.
    struct Typing
    {
        Qt::Key key;
        const char *stored;
    };
    const QList<Typing> typings{{Qt::Key_4, "4"}, {Qt::Key_3, "3"}, {Qt::Key_A, "4.00"},
                                {Qt::Key_2, "2"}, {Qt::Key_B, "3.00"}, {Qt::Key_C, "2.00"}};
    int typed = 0;

    // `count` edits; false, said on standard error, where one went wrong.
    const auto measure = [&](int count, Times *times) {
        for (int edit = 0; edit < count; ++edit) {
            const Typing &typing = typings.at(typed++ % typings.size());
            table->setFocus();
            table->setCurrentCell(EditedClass - 1, TermsPane::GradeColumn);
            idle(IdleMs);
            const QString gpaBefore = termGpa->text();
            paints.reset();
            storedAt = 0;
            refreshedAt = 0;

            const double cpuBefore = cpuMs();
            clock.start();
            QTest::keyClick(table, typing.key);
            const qint64 openedAt = clock.nsecsElapsed();
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            if (!editor || !table->isAncestorOf(editor)) {
                std::fprintf(stderr, "bench_plannerkeys: typing in the grade cell opened no editor\n");
                return false;
            }
            QTest::keyClick(editor, Qt::Key_Return);
            const QDeadlineTimer deadline(PaintWaitMs);
            while (!paints.allPainted() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            const qint64 doneAt = clock.nsecsElapsed();
            const double cpu = cpuMs() - cpuBefore;

            if (!paints.allPainted()) {
                std::fprintf(stderr, "bench_plannerkeys: an edit was not repainted within %d ms\n", PaintWaitMs);
                return false;
            }
            const QString stored = document.figures().classGrade(EditedTerm, EditedClass);
            if (stored != QLatin1String(typing.stored) || termGpa->text() == gpaBefore || storedAt == 0) {
                std::fprintf(stderr, "bench_plannerkeys: an edit stored \"%s\", term GPA \"%s\" after \"%s\"\n",
                             qPrintable(stored), qPrintable(termGpa->text()), qPrintable(gpaBefore));
                return false;
            }
            if (times) {
                times->total << doneAt / 1e6;
                times->opened << openedAt / 1e6;
                times->stored << storedAt / 1e6;
                times->refreshed << refreshedAt / 1e6;
                times->cpu << cpu;
            }
        }
        return true;
    };

    Times plain;
    if (!measure(WarmUpEdits, nullptr) || !measure(edits, &plain))
        return 1;
    // The History pane reads every snapshot kept beside the file again at
    // each change of the figures: the same edits with as many as are kept.
    Snapshots snapshots(file);
    for (int i = 0; i < Snapshots::Kept; ++i) {
        if (!snapshots.take(Snapshots::Reason::ClearAll)) {
            std::fprintf(stderr, "bench_plannerkeys: a snapshot could not be taken\n");
            return 1;
        }
    }
    Times withSnapshots;
    if (!measure(WarmUpEdits, nullptr) || !measure(edits, &withSnapshots))
        return 1;

    std::printf("A grade typed (one key and Return) in the Terms and classes pane, %d edits on %s%s\n", edits,
                xvfb ? "Xvfb " : "the offscreen platform", xvfb ? xvfb->display().constData() : "");
    if (!chartView)
        std::printf("(this build of the planner has no Chart pane: the term GPA label alone is waited for)\n");
    const char *repainted = chartView ? "to the term GPA and the chart repainted" : "to the term GPA repainted";
    std::printf("%-48s %8s %8s %8s\n", "ms", "median", "90th", "max");
    for (const auto &[caption, times] : {std::pair{"no snapshots beside the file:", &plain},
                                         std::pair{"the 20 snapshots Velmora keeps beside it:", &withSnapshots}}) {
        std::printf("%s\n", caption);
        printRow("  to the cell's editor open with the key", times->opened);
        printRow("  to the edit stored in the file", times->stored);
        printRow("  to every pane's figures redrawn", times->refreshed);
        printRow(QByteArray("  ") + repainted, times->total);
        printRow("  CPU time of the whole edit", times->cpu);
    }
    std::printf("goal: under 16 ms to the repaint (median %s without snapshots, %s with)\n",
                firstpaint::median(plain.total) < 16.0 ? "met" : "missed",
                firstpaint::median(withSnapshots.total) < 16.0 ? "met" : "missed");
    return 0;
}
