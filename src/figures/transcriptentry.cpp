// SPDX-License-Identifier: GPL-3.0-or-later
// The transcript module's two entry points, looked up by name by
// TranscriptModule in velmora-figures.

#include "report/figuresreport.h"
#include "report/transcript.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

using namespace velmora;

namespace {

QtMessageHandler previousHandler = nullptr;

// Qt's start looks at the runtime folder, and says so on the error output
// where the session has none (cron, ssh): a note for a window program,
// noise in a command's output, which says only what it did.
void quietAboutTheRuntimeFolder(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

extern "C" {

// Qt Charts draws with the widgets' scene, so the drawing needs a
// QApplication; it draws into a PDF and on no screen. So it runs on the
// offscreen platform whatever the session names (an X or Wayland platform
// would need a display, and one that cannot start would end the program),
// with no theme plugin of the desktop's, and needs no session bus: where
// none is known (no DBUS_SESSION_BUS_ADDRESS, no "bus" socket in
// XDG_RUNTIME_DIR) the bus address is set to one that refuses at once, so
// that libdbus never autolaunches a dbus-daemon that would outlive the
// command. `argv` holds the program's name alone: the command's own options
// never reach the application.
Q_DECL_EXPORT QCoreApplication *velmoraMakeApplication(int &argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool busKnown = !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
        || (!runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus")));
    if (!busKnown)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    previousHandler = qInstallMessageHandler(quietAboutTheRuntimeFolder);
    auto *application = new QApplication(argc, argv);
    qInstallMessageHandler(previousHandler);
    return application;
}

Q_DECL_EXPORT bool velmoraWriteTranscript(const FiguresReport &report, const GradeNames &names, const QString &name,
                                          const QDate &date, int decimals, QIODevice *out, QString *error)
{
    TranscriptOptions options;
    options.name = name;
    options.school = names.school();
    options.studentId = names.studentId();
    options.names = names;
    options.date = date;
    options.locale = QLocale();
    options.pageSize = transcriptPageSize(options.locale);
    options.decimals = decimals;
    *error = writeTranscript(report, options, out);
    return error->isEmpty();
}

} // extern "C"
