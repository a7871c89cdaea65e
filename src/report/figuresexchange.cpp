// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/figuresexchange.h"

#include "report/csvexchange.h"
#include "report/jsonexchange.h"

namespace velmora {

ExportResult exportFigures(const GradeFigures &figures, ExchangeFormat format, ExchangeReader reader)
{
    // A null names pointer makes the exporter write the figures alone; the reader matters to CSV
    // only and is not passed to JSON.
    return format == ExchangeFormat::Csv ? exportCsv(figures, nullptr, reader) : exportJson(figures, nullptr);
}

ExportResult exportFigures(const GradeFigures &figures, const GradeNames &names, ExchangeFormat format,
                           ExchangeReader reader)
{
    return format == ExchangeFormat::Csv ? exportCsv(figures, &names, reader) : exportJson(figures, &names);
}

ImportResult importFigures(const QByteArray &data, ExchangeFormat format)
{
    return format == ExchangeFormat::Csv ? importCsv(data) : importJson(data);
}

ExchangeFormat guessFormat(const QByteArray &data)
{
    QByteArrayView view(data);
    if (view.startsWith(utf8ByteOrderMark))
        view = view.sliced(3);
    // Only space, tab, CR and LF are skipped, after at most one byte order mark; an empty or
    // all-blank file falls through to CSV.
    for (const char c : view) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{' ? ExchangeFormat::Json : ExchangeFormat::Csv;
    }
    return ExchangeFormat::Csv;
}

} // namespace velmora
