// SPDX-License-Identifier: GPL-3.0-or-later
// The table for a spreadsheet (export --format table), parsed back as a
// spreadsheet would read it: one row a class, a row a term, the totals and
// the notes; numbers in the user's notation, texts kept as text; import
// refuses it with its reason.

#include "figuresfixtures.h"
#include "report/csvrecords.h"
#include "report/figuresexchange.h"
#include "report/figuresreport.h"
#include "report/figurestable.h"
#include "report/spreadsheettext.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(velmora::GradeFigures)

namespace {

const QString label = QStringLiteral(
    "Velmora figures as a table for reading; to import, use a file of export --format csv or json");
const QStringList heading{"Term", "Class", "Grade", "Hours", "Points", "G.P.A", "Cumulative G.P.A", "Note"};

// threeTerms() and two terms more:
//   term 4: "4.0" x 3 and " 3.5 " x 2: 12 + 7 = 19 over 5, G.P.A 3.8;
//           after it 85.84 / 25 = 3.4336
//   term 5: a formula, a number too large and a word: no figures, not counted
GradeFigures fiveTerms()
{
    GradeFigures figures = threeTerms();
    setTerm(figures, 4, "", "", {{"4.0", "3"}, {" 3.5 ", "2"}});
    setTerm(figures, 5, "", "", {{"=1+1", "3"}, {"1E39", "3"}, {"A-", "+3"}});
    setTotals(figures, "1", "1");   // stale: the table counts the classes
    return figures;
}

} // namespace

class tst_FiguresTable : public QObject
{
    Q_OBJECT

private slots:
    void readBackAsASpreadsheetWould_data();
    void readBackAsASpreadsheetWould();
    void numbersUnquotedTextsQuoted();
    void importRefusesIt();
    void textsASpreadsheetKeeps_data();
    void textsASpreadsheetKeeps();
};

void tst_FiguresTable::readBackAsASpreadsheetWould_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("five terms") << fiveTerms() << QChar('.') << QList<QStringList>{
        {label},
        heading,
        {"1", "1", "4", "3", "12", "", "", ""},
        {"1", "2", "3", "4", "12", "", "", ""},
        {"1", "term 1", "", "7", "24", "3.42857142857143", "3.42857142857143", ""},
        {"2", "1", "3.67", "3", "11.01", "", "", ""},
        {"2", "2", "3.33", "4", "13.32", "", "", ""},
        {"2", "3", "2.67", "3", "8.01", "", "", ""},
        {"2", "term 2", "", "10", "32.34", "3.234", "3.31411764705882", ""},
        {"3", "1", "3.5", "3", "10.5", "", "", ""},
        {"3", "term 3", "", "3", "10.5", "3.5", "3.342", ""},
        {"4", "1", "4", "3", "12", "", "", ""},
        {"4", "2", "3.5", "2", "7", "", "", ""},
        {"4", "term 4", "", "5", "19", "3.8", "3.4336", ""},
        {"5", "1", "'=1+1", "3", "", "", "", ""},
        {"5", "2", "'1E39", "3", "", "", "", ""},
        {"5", "3", "A-", "3", "", "", "", ""},
        {"5", "term 5", "", "", "", "", "", "not counted in the cumulative G.P.A"},
        {"all terms", "", "", "25", "85.84", "", "3.4336", "terms 1 to 4 counted"},
        {"Notes"},
        {QString::fromUtf8("\u201C=1+1\u201D in the grade of class 1 of term 5 is not a number. "
                           "So the figures of term 5 are not worked out from its classes.")},
        {QString::fromUtf8("\u201C1E39\u201D in the grade of class 2 of term 5 is too large a number: Velmora works "
                           "with figures up to 3.402823E+38. So the figures of term 5 are not worked out from its classes.")},
        {QString::fromUtf8("\u201CA-\u201D in the grade of class 3 of term 5 is not a number. "
                           "So the figures of term 5 are not worked out from its classes.")},
        {"Term 5 is not counted in the cumulative G.P.A: it has no term points and hours."},
    };

    // A comma as the decimal separator: values apart by semicolons.
    // 3.5 x 4 + 4 x 3 = 26 over 7: 3.71428571428571; a class after a gap.
    GradeFigures comma;
    setTerm(comma, 1, "", "", {{"3,5", "4"}, {"4,0", "3"}, {"", ""}, {"2", "1,5"}});
    QTest::newRow("comma separator") << comma << QChar(',') << QList<QStringList>{
        {label},
        heading,
        {"1", "1", "3,5", "4", "14", "", "", ""},
        {"1", "2", "4", "3", "12", "", "", ""},
        {"1", "4", "2", "1,5", "", "", "", "not counted"},
        {"1", "term 1", "", "7", "26", "3,71428571428571", "3,71428571428571", ""},
        {"all terms", "", "", "7", "26", "", "3,71428571428571", "term 1 counted"},
        {"Notes"},
        {"Class 4 of term 1 is not counted: it comes after class 3, the first class without both a grade and hours."},
    };

    QTest::newRow("empty record") << GradeFigures() << QChar('.') << QList<QStringList>{
        {label}, heading, {"all terms", "", "", "", "", "", "", ""},
    };
}

void tst_FiguresTable::readBackAsASpreadsheetWould()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(QList<QStringList>, rows);
    const ExportResult table = exportTable(FiguresReport::build(figures, separator));
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    QVERIFY(table.data.startsWith("\xEF\xBB\xBF"));
    QVERIFY(table.data.endsWith("\r\n"));

    QList<CsvRecord> records;
    QString error;
    QVERIFY2(readCsvRecords(QString::fromUtf8(table.data.mid(3)), records, error, csvDelimiter(separator)),
             qPrintable(error));
    QList<QStringList> read;
    for (const CsvRecord &record : records)
        read.append(record.values);
    for (qsizetype i = 0; i < std::max(read.size(), rows.size()); ++i)
        QCOMPARE(read.value(i).join(QLatin1Char('|')), rows.value(i).join(QLatin1Char('|')));

    // Every figure cell reads as a number in the user's notation, or is a
    // text that starts so that no spreadsheet reads it as one.
    const NumberText numbers(separator);
    for (const QStringList &row : read.mid(2)) {
        for (qsizetype column = 2; column <= 6 && column < row.size(); ++column) {
            const QString &cell = row[column];
            if (cell.isEmpty() || cell.startsWith(QLatin1Char('\'')) || !(cell[0].isDigit() || cell[0] == QLatin1Char('-')))
                continue;
            QVERIFY2(numbers.TextToDouble(cell).has_value(), qPrintable(cell));
            QVERIFY2(!cell.contains(separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',')), qPrintable(cell));
        }
    }
}

// A spreadsheet takes an unquoted cell of digits as a number and a quoted
// one, in some, as text: numbers go unquoted, texts quoted.
void tst_FiguresTable::numbersUnquotedTextsQuoted()
{
    const QByteArray dot = exportTable(FiguresReport::build(fiveTerms(), QChar('.'))).data;
    QVERIFY(dot.contains("\r\n4,1,4,3,12,,,\r\n"));
    QVERIFY(dot.contains("\r\n4,2,3.5,2,7,,,\r\n"));
    QVERIFY(dot.contains("\r\n4,\"term 4\",,5,19,3.8,3.4336,\r\n"));
    QVERIFY(dot.contains("\r\n5,1,\"'=1+1\",3,,,,\r\n"));
    QVERIFY(!dot.contains(",=") && !dot.contains(",\"="));

    GradeFigures comma;
    setTerm(comma, 1, "", "", {{"3,5", "4"}});
    const QByteArray semicolons = exportTable(FiguresReport::build(comma, QChar(','))).data;
    QVERIFY(semicolons.contains("\r\n1;1;3,5;4;14;;;\r\n"));
}

void tst_FiguresTable::importRefusesIt()
{
    const QByteArray table = exportTable(FiguresReport::build(threeTerms(), QChar('.'))).data;
    QCOMPARE(guessFormat(table), ExchangeFormat::Csv);
    const ImportResult in = importFigures(table, ExchangeFormat::Csv);
    QVERIFY(!in.figures.has_value());
    QCOMPARE(in.error, QStringLiteral("Line 1: this file is a table of your figures for reading (export --format "
                                      "table); import reads a file made by export --format csv or json."));
    QVERIFY(!importFigures(table, ExchangeFormat::Json).figures.has_value());
}

// Which texts get the apostrophe: in the table, any that a spreadsheet
// could read as a number, a date or a formula; in the CSV for a
// spreadsheet, those that could run, and those that start with one.
void tst_FiguresTable::textsASpreadsheetKeeps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("inTable");
    QTest::addColumn<QString>("inCsv");
    QTest::newRow("formula") << "=1+1" << "'=1+1" << "'=1+1";
    QTest::newRow("at") << "@A1" << "'@A1" << "'@A1";
    QTest::newRow("plus, no number") << "+A1" << "'+A1" << "'+A1";
    QTest::newRow("minus, no number") << "-A1" << "'-A1" << "'-A1";
    QTest::newRow("a date") << "1/2" << "'1/2" << "1/2";
    QTest::newRow("too large") << "1E39" << "'1E39" << "1E39";
    QTest::newRow("comma under a dot") << "3,5" << "'3,5" << "3,5";
    QTest::newRow("leading blank") << " x" << "' x" << " x";
    QTest::newRow("tab") << "\t=1" << "'\t=1" << "'\t=1";
    QTest::newRow("apostrophe") << "'x" << "''x" << "''x";
    QTest::newRow("a word") << "A-" << "A-" << "A-";
    QTest::newRow("a signed number") << "-3.5" << "'-3.5" << "-3.5";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_FiguresTable::textsASpreadsheetKeeps()
{
    QFETCH(QString, text);
    QTEST(keptAsText(text), "inTable");
    QTEST(guardedForSpreadsheet(text), "inCsv");
    QCOMPARE(unguardedFromSpreadsheet(guardedForSpreadsheet(text)), text);
}

QTEST_APPLESS_MAIN(tst_FiguresTable)
#include "tst_figurestable.moc"
