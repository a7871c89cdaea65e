// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/figurestable.h"

#include "calc/calcrules.h"
#include "calc/numbertext.h"
#include "report/csvrecords.h"
#include "report/exchangetext.h"
#include "report/figuresreport.h"
#include "report/spreadsheettext.h"
#include "store/graderecord.h"

namespace velmora {

namespace {

// Writes the figures as a CSV table for reading. exportTable takes a report counted from the
// classes (building one with fromClasses when it is given a Stored one) and feeds rows to
// TableWriter: the label, a heading, per term a row for each class and one for the term, a totals
// row, then the notes. TableWriter joins the cells of each row with the delimiter csvDelimiter
// picks for the decimal separator, and its helpers decide which cells go out as bare numbers and
// which as quoted text. isFiguresTable knows the output by its quoted label, so that import can
// refuse it with figuresTableRefusal.
const QString tableLabel = QStringLiteral(
    "Velmora figures as a table for reading; to import, use a file of export --format csv or json");

// One row of cells, each already written for the file.
class TableWriter
{
public:
    explicit TableWriter(QChar separator) : m_numbers(separator), m_delimiter(csvDelimiter(separator)) {}

    // A figure read as the rules read it (single precision for what is
    // typed), as a number; a text that is none as text.
    QString typed(const QString &text) const
    {
        // The text is read in single precision and written back from that value, so the cell holds
        // the value the rules read rather than the characters typed: "4.0" comes out as the number
        // 4.
        if (const std::optional<float> value = m_numbers.TextToSingle(text))
            return m_numbers.SingleToText(*value);
        // An empty text gives an empty cell rather than a quoted empty string. Any other text that
        // is no number is passed through keptAsText and quoted, so a spreadsheet takes it as text.
        return text.isEmpty() ? QString() : csvQuoted(keptAsText(text));
    }

    // A figure the rules wrote: a number in the user's notation already.
    QString written(const QString &text) const
    {
        // The double parse only tests the text. A text the rules wrote is already in the user's
        // notation, so it goes out unchanged.
        if (text.isEmpty() || m_numbers.TextToDouble(text))
            return text;
        return csvQuoted(keptAsText(text));
    }

    // Plain words are always quoted, except that empty words give an empty cell.
    static QString words(const QString &text) { return text.isEmpty() ? QString() : csvQuoted(text); }

    // Every row ends in CR LF, including the last.
    void row(const QStringList &cells) { m_text += cells.join(m_delimiter) + QLatin1String("\r\n"); }

    QString text() const { return m_text; }

private:
    NumberText m_numbers;
    QChar m_delimiter;
    QString m_text;
};

// The points of one class as the term rule writes them for that class alone.
QString classPoints(const ReportClass &c, const NumberText &numbers)
{
    // The class is put alone into the first slot of an empty term. The term rule's first write,
    // the points, is then this class's figure alone. A run with no writes gives an empty cell.
    TermTexts texts;
    texts.classGrades[0] = c.grade;
    texts.classHours[0] = c.hours;
    const CalcRun run = calculateTerm(texts, numbers);
    return run.writes.isEmpty() ? QString() : run.writes[0].text;
}

} // namespace

ExportResult exportTable(const FiguresReport &given)
{
    // A Classes report is copied as it is. Otherwise it is rebuilt from the report's figures with
    // the same left-out fields, so their notes still appear.
    const FiguresReport report = given.basis() == ReportBasis::Classes
        ? given
        : FiguresReport::fromClasses(given.figures(), given.decimalSeparator(), given.leftOutFields());
    const NumberText numbers(report.decimalSeparator());
    TableWriter table(report.decimalSeparator());
    table.row({csvQuoted(tableLabel)});
    table.row({QStringLiteral("Term"), QStringLiteral("Class"), QStringLiteral("Grade"), QStringLiteral("Hours"),
               QStringLiteral("Points"), QStringLiteral("G.P.A"), QStringLiteral("Cumulative G.P.A"),
               QStringLiteral("Note")});
    for (const ReportTerm &term : report.terms()) {
        // A term without any stored text gets no rows at all, not even its term row.
        if (!term.holdsFigures())
            continue;
        const QString number = QString::number(term.number);
        for (const ReportClass &c : term.classes) {
            if (!c.holdsText())
                continue;
            // Points are shown only for a counted class of a term whose rule wrote points. The
            // "not counted" note depends on the class alone.
            const bool counted = c.counted && !term.points.isEmpty();
            table.row({number, QString::number(c.row), table.typed(c.grade), table.typed(c.hours),
                       counted ? table.written(classPoints(c, numbers)) : QString(), QString(), QString(),
                       c.counted ? QString() : TableWriter::words(QStringLiteral("not counted"))});
        }
        // Where the term rule writes nothing, the term row falls back on what the file stores.
        const QString points = term.points.isEmpty() ? term.storedPoints : term.points;
        const QString hours = term.hours.isEmpty() ? term.storedHours : term.hours;
        // The Grade cell is empty, and hours come before points to follow the heading's column
        // order.
        table.row({number, TableWriter::words(QStringLiteral("term %1").arg(term.number)), QString(),
                   table.written(hours), table.written(points), table.written(term.gpa),
                   term.counted ? table.written(term.cumulativeGpa) : QString(),
                   term.counted ? QString()
                                : TableWriter::words(QStringLiteral("not counted in the cumulative G.P.A"))});
    }
    const int counted = report.countedTerms();
    // The words for 0 counted terms give an empty cell. For 1 and 2 they are written out; from 3
    // on they read "terms 1 to N counted".
    const QString countedWords = counted == 0 ? QString()
        : counted == 1                        ? QStringLiteral("term 1 counted")
        : counted == 2                        ? QStringLiteral("terms 1 and 2 counted")
                                              : QStringLiteral("terms 1 to %1 counted").arg(counted);
    table.row({TableWriter::words(QStringLiteral("all terms")), QString(), QString(),
               table.written(report.totalHours()), table.written(report.totalPoints()), QString(),
               table.written(report.cumulativeGpa()), TableWriter::words(countedWords)});
    // The blank row and the "Notes" heading appear only when there are notes. Each note text goes
    // through keptAsText like any other text.
    if (!report.notes().isEmpty()) {
        table.row({QString()});
        table.row({TableWriter::words(QStringLiteral("Notes"))});
        for (const ReportNote &note : report.notes())
            table.row({csvQuoted(keptAsText(note.text))});
    }

    ExportResult result;
    const QString text = table.text();
    // The fields are searched only when the built text holds a lone surrogate. The first field in
    // fieldNames order that holds one names the refusal.
    if (hasLoneSurrogate(text)) {
        for (const QString &field : GradeRecord::fieldNames()) {
            if (hasLoneSurrogate(report.figures().text(field))) {
                result.error = loneSurrogateRefusal(field);
                return result;
            }
        }
    }
    // The byte order mark goes ahead of the UTF-8 bytes of the text.
    result.data = QByteArray(utf8ByteOrderMark) + text.toUtf8();
    return result;
}

bool isFiguresTable(const QString &text)
{
    // The check compares only the opening characters of the decoded text with the quoted label,
    // the first cell of the first row.
    return text.startsWith(csvQuoted(tableLabel));
}

QString figuresTableRefusal()
{
    return QStringLiteral("Line 1: this file is a table of your figures for reading (export --format table); "
                          "import reads a file made by export --format csv or json.");
}

} // namespace velmora
