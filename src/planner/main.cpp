// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-planner: Velmora's figures in one window beside the screens, on
// the same file and the same rules.
#include "app/runningcopychannel.h"
#include "app/sessionbus.h"
#include "planner/panes.h"
#include "planner/plannercommandline.h"
#include "planner/plannerdocument.h"
#include "planner/plannerwindow.h"
#include "store/datafile.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

using namespace velmora;

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QStringList panes = {QStringLiteral("terms"),   QStringLiteral("chart"),      QStringLiteral("whatif"),
                               QStringLiteral("history"), QStringLiteral("transcript"), QStringLiteral("export"),
                               QStringLiteral("import")};
    const PlannerCommandLine line = PlannerCommandLine::parse(arguments, panes);
    if (line.help || line.version || !line.error.isEmpty()) {
        const QByteArray text = line.help      ? PlannerCommandLine::usage().toLocal8Bit()
                                : line.version ? QByteArray("velmora-planner " VELMORA_VERSION "\n")
                                               : (line.error + QLatin1Char('\n')).toLocal8Bit();
        std::FILE *out = line.error.isEmpty() ? stdout : stderr;
        std::fwrite(text.constData(), 1, size_t(text.size()), out);
        return line.error.isEmpty() ? (std::fflush(out) == 0 ? 0 : 1) : 2;
    }

    keepSessionBusFromAutolaunching();
    // The options are read: nothing is left for the toolkit to take.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationName(QStringLiteral("Planner"));
    QApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.github.velmora.Planner"));

    const QString path = line.file.isEmpty() ? DataFile::standardPath() : line.file;
    // One planner a file: a second start brings the first forward, on the
    // pane it asks for, and ends.
    const auto program = RunningCopyChannel::Program::planner();
    RunningCopyChannel channel(path, QDBusConnection::sessionBus(), nullptr, program);
    if (!channel.listen()) {
        QVariantMap platformData;
        if (!line.pane.isEmpty())
            platformData.insert(QStringLiteral("pane"), line.pane);
        if (RunningCopyChannel::askToBringForward(path, 2000, QDBusConnection::sessionBus(), program, platformData))
            return 0;
    }

    PlannerDocument document(path);
    PlannerWindow window(&document);
    addPanes(window);
    window.restoreLayout();
    if (!line.pane.isEmpty())
        window.showPane(line.pane);
    QObject::connect(&channel, &RunningCopyChannel::bringForwardRequested, &window,
                     [&window](const QVariantMap &platformData) {
                         const QString pane = platformData.value(QStringLiteral("pane")).toString();
                         if (!pane.isEmpty())
                             window.showPane(pane);
                         window.showNormal();
                         window.raise();
                         window.activateWindow();
                     });
    window.show();
    // A file that cannot be opened is said in the window, which stays open
    // on it, its panes empty.
    document.open();
    return app.exec();
}
