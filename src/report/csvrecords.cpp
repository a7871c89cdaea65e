// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csvrecords.h"

namespace velmora {

// Always wraps the text, even one with no delimiter or quote, and doubles each quote inside: He
// said "hi" becomes "He said ""hi""", and the empty text becomes two quotes.
QString csvQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QChar csvDelimiter(QChar decimalSeparator)
{
    // A decimal comma gives a semicolon and any other separator a comma, so a figure such as 3,5
    // never holds the delimiter.
    return decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

bool readCsvRecords(const QString &text, QList<CsvRecord> &records, QString &error, QChar delimiter)
{
    int line = 1;
    qsizetype i = 0;
    const qsizetype size = text.size();
    // Only LF, or CR directly followed by LF, ends a line; a lone CR is not a line end and stays a
    // character of the value.
    const auto atLineEnd = [&](qsizetype at) {
        return text[at] == QLatin1Char('\n')
            || (text[at] == QLatin1Char('\r') && at + 1 < size && text[at + 1] == QLatin1Char('\n'));
    };
    while (i < size) {
        // A line end here is either an empty line or the one left by the record just read, since
        // the value loop stops in front of it; it is consumed and counted without making a record.
        if (atLineEnd(i)) {
            i += text[i] == QLatin1Char('\r') ? 2 : 1;
            ++line;
            continue;
        }
        CsvRecord record;
        record.line = line;
        for (;;) {
            QString value;
            if (i < size && text[i] == QLatin1Char('"')) {
                // The starting line is kept for the messages, as line goes up with each line feed
                // inside the quotes.
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= size) {
                        error = QStringLiteral("Line %1: a quoted value is not closed.").arg(opened);
                        return false;
                    }
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                            value += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++line;
                    value += c;
                    ++i;
                }
                if (i < size && text[i] != delimiter && !atLineEnd(i)) {
                    error = QStringLiteral("Line %1: a closing quote is followed by something other than a comma or the end of the line.")
                                .arg(line);
                    if (opened != line)
                        error.insert(error.size() - 1, QStringLiteral(" (the quoted value starts on line %1)").arg(opened));
                    return false;
                }
            } else {
                while (i < size && text[i] != delimiter && !atLineEnd(i)) {
                    if (text[i] == QLatin1Char('"')) {
                        error = QStringLiteral("Line %1: a quote inside a value that does not start with one.").arg(line);
                        return false;
                    }
                    value += text[i];
                    ++i;
                }
            }
            // Every value is appended, the empty one too: "a,," gives the three values a, empty
            // and empty.
            record.values.append(value);
            if (i < size && text[i] == delimiter) {
                ++i;
                continue;
            }
            break;   // the end of the line or of the text
        }
        // Records are appended after whatever the list already holds.
        records.append(record);
    }
    return true;
}

} // namespace velmora
