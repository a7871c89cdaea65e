// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures export: every figure exactly as stored, as CSV or JSON.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "figures/openwindow.h"
#include "figures/exchangeformat.h"
#include "report/figuresexchange.h"

#include <QDir>

namespace velmora {

namespace {

const QCommandLineOption Format(QStringLiteral("format"), QStringLiteral("csv (for a spreadsheet, the default) or json."),
                                QStringLiteral("FORMAT"), QStringLiteral("csv"));
const QCommandLineOption OutputTo({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("Write to FILE (standard output unless given; - is standard output)."),
                                  QStringLiteral("FILE"));
const QCommandLineOption OpenAfter(QStringLiteral("open"),
                                   QStringLiteral("Open the file written (with no -o, a dated name in your documents "
                                                  "folder) in your desktop's program for it."));

int run(Context &context)
{
    ExchangeFormat format = ExchangeFormat::Csv;
    if (!readExchangeFormat(context.value(Format), &format))
        return Output::complain(Usage, QStringLiteral("--format is csv or json"));
    if (context.isSet(OutputTo) && context.value(OutputTo).isEmpty())
        return Output::complain(Usage, QStringLiteral("--output needs a file name (- for standard output)"));
    const bool named = context.isSet(OutputTo);
    if (context.isSet(OpenAfter) && named && context.value(OutputTo) == QLatin1String("-"))
        return Output::complain(Usage, QStringLiteral("--open needs a file, not standard output"));

    GradeFigures figures;
    QString error;
    if (!FiguresFile::read(&figures, &error))
        return Output::complain(Refused, error);
    const ExportResult result = exportFigures(figures, format);
    if (!result.error.isEmpty())
        return Output::complain(Refused, result.error);
    // Standard output is the export itself: the note goes to the error output.
    if (isVelmoraOpenOn(context.dataFile))
        Output::complain(Done, openWindowNote());
    if (!context.isSet(OpenAfter)) {
        error = writeOutput(context.out, context.guard(), named ? context.value(OutputTo) : QStringLiteral("-"),
                            result.data);
        return error.isEmpty() ? Done : Output::complain(Refused, error);
    }
    const QString target = named ? context.value(OutputTo)
                                 : freshDocumentName(QStringLiteral("Velmora figures"),
                                                     format == ExchangeFormat::Csv ? QStringLiteral(".csv")
                                                                                   : QStringLiteral(".json"));
    error = writeOutput(context.out, context.guard(), target, result.data, !named);
    if (!error.isEmpty())
        return Output::complain(Refused, error);
    context.out.say(QStringLiteral("Figures written to %1").arg(QDir::toNativeSeparators(target)));
    if (!openInViewer(target, context.desktop))
        return Output::complain(Refused, QStringLiteral("the figures were written, but no program could be opened for them"));
    return Done;
}

} // namespace

const Command &exportCommand()
{
    static const Command command{
        .name = QStringLiteral("export"),
        .summary = QStringLiteral("the figures as CSV or JSON"),
        .description = QStringLiteral("Writes every one of your figures exactly as stored, as CSV for a spreadsheet "
                                      "or as JSON; import reads it back."),
        .options = {Format, OutputTo, OpenAfter},
        .run = run,
    };
    return command;
}

} // namespace velmora
