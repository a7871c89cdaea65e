// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-figures export: every figure and name exactly as stored, as CSV
// or JSON.

#include "figures/command.h"
#include "figures/context.h"
#include "figures/figuresfile.h"
#include "report/openwindow.h"
#include "figures/exchangeformat.h"
#include "report/figuresexchange.h"
#include "report/figuresreport.h"
#include "report/figurestable.h"

#include <QDir>

namespace velmora {

namespace {

// Given with no value, --format reads as "csv" through its default. run tests for "table" before
// it calls readExchangeFormat, so "table" never reaches that check.
const QCommandLineOption Format(QStringLiteral("format"),
                                QStringLiteral("csv (the default) or json: every figure and name exactly as "
                                               "stored, which import reads back; table: your classes and terms "
                                               "with their G.P.A, to read in a spreadsheet."),
                                QStringLiteral("FORMAT"), QStringLiteral("csv"));
// An empty value is refused in run. "-" is taken as standard output, both here and with --open.
const QCommandLineOption OutputTo({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("Write to FILE (standard output unless given; - is standard output)."),
                                  QStringLiteral("FILE"));
// A flag with no value. With it, run writes to a named file even when -o is missing.
const QCommandLineOption OpenAfter(QStringLiteral("open"),
                                   QStringLiteral("Open the file written (with no -o, a dated name in your documents "
                                                  "folder) in your desktop's program for it; a CSV so opened keeps "
                                                  "texts a spreadsheet would run as formulas as text."));

// The figures in the format asked for. A file to be opened goes to a
// spreadsheet, so its CSV keeps formula-like texts as text.
ExportResult exportAs(bool table, ExchangeFormat exchange, const GradeFigures &figures, const GradeNames &names,
                      const Context &context, bool opened)
{
    // A table needs no names: run reads none for it, and the exchange format is ignored. Figures
    // go through FiguresReport with the context's decimal separator.
    if (table)
        return exportTable(FiguresReport::build(figures, context.decimalSeparator));
    // CSV and JSON carry figures and names unchanged. Only the reader changes, and that turns on
    // whether the file will be opened.
    return exportFigures(figures, names, exchange,
                         opened ? ExchangeReader::Spreadsheet : ExchangeReader::AnyProgram);
}

// Every option is checked before the data file is read, so a usage error touches no file. The
// result is Usage, Refused or Done. It is the Done or Refused result of the last write or open
// that decides the status.
int run(Context &context)
{
    const QString format = context.value(Format);
    ExchangeFormat exchange = ExchangeFormat::Csv;
    // The test ignores letter case, so "TABLE" works. For a table, exchange stays Csv, and that
    // later picks the file's extension.
    const bool table = format.compare(QLatin1String("table"), Qt::CaseInsensitive) == 0;
    if (!table && !readExchangeFormat(format, &exchange))
        return Output::complain(Usage, QStringLiteral("--format is csv, json or table"));
    // This catches an option given with an empty value, such as -o "". A missing option is
    // allowed.
    if (context.isSet(OutputTo) && context.value(OutputTo).isEmpty())
        return Output::complain(Usage, QStringLiteral("--output needs a file name (- for standard output)"));
    const bool named = context.isSet(OutputTo);
    // For example, --open -o - is refused, while --open with no -o writes to a fresh name in the
    // documents folder.
    if (context.isSet(OpenAfter) && named && context.value(OutputTo) == QLatin1String("-"))
        return Output::complain(Usage, QStringLiteral("--open needs a file, not standard output"));

    GradeFigures figures;
    GradeNames names;
    QString error;
    // Names are read only for CSV or JSON, since a table leaves them out.
    if (!context.file.read(&figures, table ? nullptr : &names, &error))
        return Output::complain(Refused, error);
    const ExportResult result = exportAs(table, exchange, figures, names, context, context.isSet(OpenAfter));
    if (!result.error.isEmpty())
        return Output::complain(Refused, result.error);
    // Standard output is the export itself: the note goes to the error output.
    if (isVelmoraOpenOn(context.dataFile))
        Output::complain(Done, openWindowNote());
    // Without --open and without -o, the export goes to "-", which is standard output.
    if (!context.isSet(OpenAfter)) {
        error = writeOutput(context.out, context.guard(), named ? context.value(OutputTo) : QStringLiteral("-"),
                            result.data);
        return error.isEmpty() ? Done : Output::complain(Refused, error);
    }
    // Example: --format json --open with no -o gives a fresh "Velmora figures" name ending in
    // .json. --format table --open gives "Velmora figures table" with .csv, because exchange
    // stayed Csv.
    const QString target = named ? context.value(OutputTo)
                                 : freshDocumentName(table ? QStringLiteral("Velmora figures table")
                                                           : QStringLiteral("Velmora figures"),
                                                     exchange == ExchangeFormat::Json ? QStringLiteral(".json")
                                                                                      : QStringLiteral(".csv"));
    // The last argument is true only when the name came from freshDocumentName.
    error = writeOutput(context.out, context.guard(), target, result.data, !named);
    if (!error.isEmpty())
        return Output::complain(Refused, error);
    // This is said only once the write has succeeded, so the path named exists even if opening
    // fails below.
    context.out.say(QStringLiteral("Figures written to %1").arg(QDir::toNativeSeparators(target)));
    // A failure to open still leaves the file written, but the exit status is Refused.
    if (!openInViewer(target, context.desktop))
        return Output::complain(Refused, QStringLiteral("the figures were written, but no program could be opened for them"));
    return Done;
}

} // namespace

const Command &exportCommand()
{
    // A function-local static: it is built on the first call and the same object comes back each
    // time.
    static const Command command{
        .name = QStringLiteral("export"),
        .summary = QStringLiteral("the figures as CSV or JSON, or as a table for a spreadsheet"),
        .description = QStringLiteral("Writes every one of your figures exactly as stored, then your names (yours, "
                                      "your school's, your ID, the terms' and classes'), as CSV or JSON, which "
                                      "import reads back; or, with --format table, your classes and terms with "
                                      "their G.P.A as a table to read in a spreadsheet."),
        .options = {Format, OutputTo, OpenAfter},
        .run = run,
    };
    return command;
}

} // namespace velmora
