// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures transcript: the figures as a PDF, drawn offscreen by the
// transcript module.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "figures/transcriptmodule.h"
#include "report/figuresreport.h"

#include <QBuffer>
#include <QDate>
#include <QDir>

namespace velmora {

namespace {

// The help does not mention it, but "-" is accepted: the PDF then goes to standard output with no
// message afterwards.
const QCommandLineOption OutputTo({QStringLiteral("o"), QStringLiteral("output")},
                                QStringLiteral("Write the PDF to FILE (a dated name in your documents folder "
                                               "unless given)."),
                                QStringLiteral("FILE"));
const QCommandLineOption StudentName(QStringLiteral("name"),
                                     QStringLiteral("Print TEXT as the student's name (in place of the name kept "
                                                    "with your figures)."),
                                     QStringLiteral("TEXT"));
const QCommandLineOption OpenAfter(QStringLiteral("open"), QStringLiteral("Open the PDF in your desktop's viewer."));

int run(Context &context)
{
    // An empty value such as -o "" is refused before the data file is read.
    if (context.isSet(OutputTo) && context.value(OutputTo).isEmpty())
        return Output::complain(Usage, QStringLiteral("--output needs a file name (- for standard output)"));
    GradeFigures figures;
    GradeNames names;
    QString error;
    if (!context.file.read(&figures, &names, &error))
        return Output::complain(Refused, error);

    // The whole PDF is drawn into memory first, so a drawing error stops the command before any
    // output file is made.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    // --name replaces the stored student name even when its value is empty.
    const QString student = context.isSet(StudentName) ? context.value(StudentName) : names.student();
    // context.drawing is dereferenced without a check. The command's draws flag marks it as one
    // that draws, and Context keeps a module for such a command.
    error = context.drawing->write(FiguresReport::build(figures, context.decimalSeparator), names, student,
                                   QDate::currentDate(), context.decimals, &buffer);
    if (!error.isEmpty())
        return Output::complain(Refused, error);
    const bool named = context.isSet(OutputTo);
    // With no -o, the PDF gets a fresh dated name in the documents folder, ending in .pdf.
    const QString target = named ? context.value(OutputTo)
                                 : freshDocumentName(QStringLiteral("Velmora transcript"), QStringLiteral(".pdf"));
    // The last argument is true only when the name came from freshDocumentName.
    error = writeOutput(context.out, context.guard(), target, pdf, !named);
    if (!error.isEmpty())
        return Output::complain(Refused, error);
    // When the PDF went to standard output there is no file to name or open, so --open is ignored.
    if (target == QLatin1String("-"))
        return Done;
    context.out.say(QStringLiteral("Transcript written to %1").arg(QDir::toNativeSeparators(target)));
    // A failure to open the viewer still leaves the PDF written, but the exit status is Refused.
    if (context.isSet(OpenAfter) && !openInViewer(target, context.desktop))
        return Output::complain(Refused, QStringLiteral("the transcript was written, but no viewer could be opened for it"));
    return Done;
}

} // namespace

const Command &transcriptCommand()
{
    // draws marks this as a command that draws, the case that Context's drawing member serves;
    // takesDecimals lets --decimals apply.
    static const Command command{
        .name = QStringLiteral("transcript"),
        .summary = QStringLiteral("a PDF of the figures with a chart, to keep or hand in"),
        .description = QStringLiteral("Writes your figures as a PDF of one or two pages, with a chart of the G.P.A "
                                      "term by term, and your name, school and ID and the names of terms and "
                                      "classes where you have given them."),
        .options = {OutputTo, StudentName, OpenAfter},
        .takesDecimals = true,
        .draws = true,
        .run = run,
    };
    return command;
}

} // namespace velmora
