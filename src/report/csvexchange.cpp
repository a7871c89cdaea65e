// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvexchange.h"

#include "report/csvrecords.h"
#include "report/exchangetext.h"
#include "report/figurestable.h"
#include "report/importedfields.h"
#include "report/spreadsheettext.h"
#include "store/graderecord.h"

namespace velmora {

namespace {

// The spreadsheet heading differs only in its last cell, which has no comma. Joining the first
// record's values with commas therefore gives either heading back whole, and that tells import
// whether to take the guard off each text.
constexpr QLatin1String csvHeading("field,meaning,text");
constexpr QLatin1String spreadsheetHeading("field,meaning,text; a leading ' is not part of it");

} // namespace

// Fields are written in GradeRecord's order, then, with names, in GradeNames' order. The first
// value holding a lone surrogate stops the export: the result then carries that field's refusal
// and no data.
ExportResult exportCsv(const GradeFigures &figures, const GradeNames *names, ExchangeReader reader)
{
    const bool guarded = reader == ExchangeReader::Spreadsheet;
    ExportResult result;
    QString text = (guarded ? spreadsheetHeading : csvHeading) + QLatin1String("\r\n");
    const auto row = [&](const QString &field, const QString &value) {
        if (hasLoneSurrogate(value)) {
            result.error = loneSurrogateRefusal(field);
            return false;
        }
        text += field + QLatin1Char(',') + fieldWords(field) + QLatin1Char(',')
            + csvQuoted(guarded ? guardedForSpreadsheet(value) : value) + QLatin1String("\r\n");
        return true;
    };
    for (const QString &field : GradeRecord::fieldNames()) {
        if (!row(field, figures.text(field)))
            return result;
    }
    if (names) {
        for (const QString &field : GradeNames::fields()) {
            if (!row(field, names->text(field)))
                return result;
        }
    }
    // The byte order mark and the encoded text are set only once every row has passed.
    result.data = QByteArray(utf8ByteOrderMark) + text.toUtf8();
    return result;
}

// Each step returns on its first error, in this order: decoding, refusing a figures table, CSV
// syntax, the heading, then exactly 3 values per row. The middle "meaning" value is never read.
ImportResult importCsv(const QByteArray &data)
{
    ImportResult result;
    const std::optional<QString> text = decodedImport(data, result.error);
    if (!text)
        return result;
    if (isFiguresTable(*text)) {
        result.error = figuresTableRefusal();
        return result;
    }
    QList<CsvRecord> records;
    if (!readCsvRecords(*text, records, result.error))
        return result;
    const QString heading = records.isEmpty() ? QString() : records.first().values.join(QLatin1Char(','));
    if (heading != csvHeading && heading != spreadsheetHeading) {
        result.error = QStringLiteral("Line %1: the file does not start with the heading \"%2\".")
                           .arg(records.isEmpty() ? 1 : records.first().line)
                           .arg(csvHeading);
        return result;
    }
    const bool guarded = heading == spreadsheetHeading;
    ImportedFields table;
    for (const CsvRecord &record : records.mid(1)) {
        if (record.values.size() != 3) {
            result.error = QStringLiteral("Line %1: %2 values where a row holds 3 (field, meaning, text).")
                               .arg(record.line)
                               .arg(record.values.size());
            return result;
        }
        const QString value = guarded ? unguardedFromSpreadsheet(record.values[2]) : record.values[2];
        if (!table.take(record.values[0], value, record.line, result.error))
            return result;
    }
    // Names are read only when the figures came out whole. A names error drops the figures too, so
    // a result never holds figures without their names being read.
    result.figures = table.figures(result.error);
    if (result.figures && !table.names(&result.names, result.error))
        result.figures.reset();
    return result;
}

} // namespace velmora
