// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// CSV as RFC 4180 has it, for every CSV file the companion reads or writes.

// The text in double quotes, a quote inside doubled.
QString csvQuoted(const QString &text);

// The delimiter between values: a comma, or a semicolon where the decimal
// separator is a comma, as spreadsheets in those locales read CSV.
QChar csvDelimiter(QChar decimalSeparator);

// One record of a CSV file: its values and the line it starts on.
struct CsvRecord
{
    QStringList values;
    int line = 0;
};

// Splits the text into records: values quoted or not, a quote doubled
// inside quotes, CR LF or LF between records; line breaks inside quotes
// belong to the value. Lines with nothing on them are skipped. On a fault,
// false and why, naming the line.
bool readCsvRecords(const QString &text, QList<CsvRecord> &records, QString &error,
                    QChar delimiter = QLatin1Char(','));

} // namespace velmora
