// SPDX-License-Identifier: GPL-3.0-or-later
// The transcript module's two entry points, looked up by name by
// TranscriptModule in velmora-figures.

#include "report/figuresreport.h"
#include "report/transcript.h"

#include <QApplication>
#include <QDate>
#include <QLocale>

using namespace velmora;

extern "C" {

// Qt Charts draws with the widgets' scene, so the drawing needs a
// QApplication; it draws into a PDF and on no screen.
Q_DECL_EXPORT QCoreApplication *velmoraMakeApplication(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
}

Q_DECL_EXPORT bool velmoraWriteTranscript(const FiguresReport &report, const QString &name, const QDate &date,
                                          int decimals, QIODevice *out, QString *error)
{
    TranscriptOptions options;
    options.name = name;
    options.date = date;
    options.locale = QLocale();
    options.pageSize = transcriptPageSize(options.locale);
    options.decimals = decimals;
    *error = writeTranscript(report, options, out);
    return error->isEmpty();
}

} // extern "C"
