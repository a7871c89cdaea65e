// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import: every record comes back text for text, the files have
// the shape a spreadsheet or a JSON reader expects, and a bad file is
// refused whole with a message naming its line or field.

#include "figuresfixtures.h"
#include "report/csvrecords.h"
#include "report/figuresexchange.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

// Registering these types lets them serve as columns in the _data tables, which QFETCH and
// QTest::addColumn need.
Q_DECLARE_METATYPE(velmora::GradeFigures)
Q_DECLARE_METATYPE(velmora::GradeNames)
Q_DECLARE_METATYPE(velmora::ExchangeFormat)
Q_DECLARE_METATYPE(velmora::ExchangeReader)

namespace {

// Only the fields named get a text; every other field keeps what a newly built GradeFigures holds.
GradeFigures withTexts(std::initializer_list<std::pair<const char *, QString>> texts)
{
    GradeFigures figures;
    for (const auto &[field, text] : texts)
        figures.setText(QLatin1String(field), text);
    return figures;
}

// Every field a different text.
GradeFigures fullRecord()
{
    GradeFigures figures;
    // The comma operator runs ++i after each setText, so field 0 reads "0.0", field 13 "1.3" and
    // field 141 "14.1"; no two texts are the same.
    int i = 0;
    for (const QString &field : GradeRecord::fieldNames())
        figures.setText(field, QStringLiteral("%1.%2").arg(i / 10).arg(i % 10)), ++i;
    return figures;
}

// A failed export is reported through qWarning, so a later comparison that fails on the returned
// data still shows the reason.
QByteArray exported(const GradeFigures &figures, ExchangeFormat format)
{
    const ExportResult result = exportFigures(figures, format);
    if (!result.error.isEmpty())
        qWarning("%s", qPrintable(result.error));
    return result.data;
}

// Every name a different text.
GradeNames fullNames()
{
    GradeNames names;
    // Numbering follows GradeNames::fields(): student gets "Name 1", school "Name 2", studentid
    // "Name 3", termname1 to termname10 get 4 to 13, term1class1 starts at 14, so term3class2 is
    // "Name 27" and letterscale "Name 74".
    int i = 0;
    for (const QString &field : GradeNames::fields())
        names.setText(field, QStringLiteral("Name %1").arg(++i));
    return names;
}

GradeNames namesWith(std::initializer_list<std::pair<const char *, QString>> texts)
{
    GradeNames names;
    for (const auto &[field, text] : texts)
        names.setText(QLatin1String(field), text);
    return names;
}

QByteArray exportedWithNames(const GradeFigures &figures, const GradeNames &names, ExchangeFormat format)
{
    const ExportResult result = exportFigures(figures, names, format);
    if (!result.error.isEmpty())
        qWarning("%s", qPrintable(result.error));
    return result.data;
}

QByteArray csvWithout(const QByteArray &field)
{
    // Rows end in "\r\n", so splitting on '\n' leaves a '\r' on each piece, and joining with '\n'
    // restores the same line endings.
    QByteArrayList lines = exported(GradeFigures(), ExchangeFormat::Csv).split('\n');
    // The comma after the name makes only the row of that exact field match, never a longer name
    // that starts with the same letters.
    lines.removeIf([&](const QByteArray &line) { return line.startsWith(field + ','); });
    return lines.join('\n');
}

} // namespace

class tst_FiguresExchange : public QObject
{
    Q_OBJECT

private slots:
    void roundTripIsExact_data();
    void roundTripIsExact();
    void csvIsASpreadsheetTable();
    void jsonHoldsEveryFieldAsText();
    void loneSurrogate_data();
    void loneSurrogate();
    void surrogateEscapesInJson_data();
    void surrogateEscapesInJson();
    void spreadsheetCsvRunsNoFormula_data();
    void spreadsheetCsvRunsNoFormula();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void guessesTheFormat_data();
    void guessesTheFormat();
    void listsTheChanges();
    void listsTheChangesMade();
    void namesRoundTrip_data();
    void namesRoundTrip();
    void filesWithoutNamesLeaveThemAsTheyAre_data();
    void filesWithoutNamesLeaveThemAsTheyAre();
    void namesFollowTheFiguresUnchanged();
    void refusesBadNames_data();
    void refusesBadNames();
    void listsTheNamesChanged();
};

void tst_FiguresExchange::roundTripIsExact_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<ExchangeFormat>("format");

    // Each record holds texts that CSV quoting, JSON escaping or a leading byte order mark could
    // change on the way out or in: quotes, commas, CR and LF, backslashes, NUL, U+2028, characters
    // outside the basic plane and a million-character text.
    const QList<std::pair<const char *, GradeFigures>> records = {
        {"empty", GradeFigures()},
        {"full", fullRecord()},
        {"gaps", everyNote()},
        {"no numbers", withTexts({{"quartergpa1", "A-"}, {"quarterhours1", "  "}, {"firstquartergpa3", "x y"}})},
        {"comma separator", withTexts({{"quartergpa1", "3,5"}, {"quarterhours11", "32,34"}})},
        {"quotes and commas", withTexts({{"quartergpa1", "say \"hi\""}, {"quartergpa2", "\""},
                                         {"quartergpa3", "\"\""}, {"quartergpa4", "1,2,3"},
                                         {"quartergpa5", "field,meaning,text"}, {"quartergpa6", ","}})},
        {"line breaks and tabs", withTexts({{"quartergpa1", "a\nb"}, {"quartergpa2", "a\r\nb"},
                                            {"quartergpa3", "a\rb"}, {"quartergpa4", "\n"},
                                            {"quartergpa5", "\t3.5\t"}, {"tenthquarterhours6", "end\r\n"}})},
        {"blanks kept", withTexts({{"quartergpa1", " 3.5 "}, {"quartergpa2", " "}, {"quarterhours11", "   "}})},
        {"beyond the basic plane", withTexts({{"quartergpa1", QString::fromUtf8("\U0001F600\U0001D11E")},
                                              {"secondquarterhours2", QString::fromUtf8("x\U00010348")}})},
        {"leading byte order marks", withTexts({{"quartergpa1", QChar(0xFEFF) + QStringLiteral("3.5")},
                                                {"quartergpa2", QString(QChar(0xFEFF))},
                                                {"quarterhours1", QString(2, QChar(0xFEFF))}})},
        {"escapes and odd characters", withTexts({{"quartergpa1", QStringLiteral("\\u0041")},
                                                  {"quartergpa2", QStringLiteral("a/b\\")},
                                                  {"quartergpa3", QString(QChar(0)) + QStringLiteral("0")},
                                                  {"quartergpa4", QString(QChar(0x2028))},
                                                  {"quartergpa5", QString(QChar(0x7f))}})},
        {"a million characters", withTexts({{"fifthquartergpa4", QString(1000000, QLatin1Char('7'))}})},
    };
    // The 12 records each give two rows, one for CSV and one for JSON.
    for (const auto &[name, figures] : records) {
        QTest::addRow("%s, CSV", name) << figures << ExchangeFormat::Csv;
        QTest::addRow("%s, JSON", name) << figures << ExchangeFormat::Json;
    }
}

void tst_FiguresExchange::roundTripIsExact()
{
    QFETCH(GradeFigures, figures);
    QFETCH(ExchangeFormat, format);
    const ExportResult out = exportFigures(figures, format);
    QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
    const ImportResult in = importFigures(out.data, format);
    QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
    QVERIFY(in.figures.has_value());
    // Comparing field by field, as UTF-8 bytes, makes a mismatch report the first field that
    // differs and its bytes, before the whole-record comparison below.
    for (int i = 0; i < GradeRecord::FieldCount; ++i)
        QCOMPARE(in.figures->texts()[i].toUtf8(), figures.texts()[i].toUtf8());
    QCOMPARE(*in.figures, figures);
    // Exporting the imported record gives the same bytes, so the import keeps everything the
    // export writes and the export depends on nothing but the texts.
    QCOMPARE(exportFigures(*in.figures, format).data, out.data);
    // Whatever the export writes must be recognised as its own format again by guessFormat.
    QCOMPARE(guessFormat(out.data), format);
}

void tst_FiguresExchange::csvIsASpreadsheetTable()
{
    GradeFigures figures = threeTerms();
    figures.setText(QStringLiteral("quarterhours1"), QStringLiteral("say \"7\", then\nmore"));
    const QByteArray csv = exported(figures, ExchangeFormat::Csv);
    // The file opens with the UTF-8 byte order mark and the heading, and every text is quoted,
    // numbers such as "24" too.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF" "field,meaning,text\r\n"
                           "quartergpa1,the points of term 1,\"24\"\r\n"
                           "quartergpa2,the points of term 2,\"32.34\"\r\n"));
    // A quote inside a text is doubled, and a line feed inside a quoted text stays a bare "\n"
    // while each row ends in "\r\n".
    QVERIFY(csv.contains("\r\nquarterhours1,the hours of term 1,\"say \"\"7\"\", then\nmore\"\r\n"));
    QVERIFY(csv.contains("\r\nthirdquartergpa1,the grade of class 1 of term 3,\"3.5\"\r\n"));
    // The last field of the record is empty and is still written as a pair of quotes.
    QVERIFY(csv.endsWith("\r\ntenthquarterhours6,the hours of class 6 of term 10,\"\"\r\n"));
    // Only row ends count here: the heading plus one row per field, 1 + 142, since the line break
    // inside the text is a bare "\n".
    QCOMPARE(csv.count("\r\n"), 1 + GradeRecord::FieldCount);
}

void tst_FiguresExchange::jsonHoldsEveryFieldAsText()
{
    GradeFigures figures = threeTerms();
    figures.setText(QStringLiteral("quarterhours1"), QStringLiteral("a\"b\\c\nd") + QChar(1) + QChar(0xE9));
    const QByteArray json = exported(figures, ExchangeFormat::Json);
    // Fields come one per line, indented by two spaces, in the order of GradeRecord::fieldNames().
    QVERIFY(json.startsWith("{\n  \"quartergpa1\": \"24\",\n  \"quartergpa2\": \"32.34\",\n"));
    QVERIFY(json.contains("\n  \"quarterhours1\": \"a\\\"b\\\\c\\nd\\u0001\xC3\xA9\",\n"));
    QVERIFY(json.endsWith("\n  \"tenthquarterhours6\": \"\"\n}\n"));
    // A general JSON reader sees the same 142 texts.
    QJsonParseError error;
    // QJsonDocument, a parser independent of importFigures, must read the same object back.
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.size(), GradeRecord::FieldCount);
    for (const QString &field : GradeRecord::fieldNames()) {
        QVERIFY(object.value(field).isString());
        QCOMPARE(object.value(field).toString(), figures.text(field));
    }
}

// Half of a surrogate pair has no UTF-8 form and stands for no character:
// neither format writes it, and JSON, which could spell it as an escape,
// refuses that escape on the way in as it refuses bytes that are not UTF-8.
void tst_FiguresExchange::loneSurrogate_data()
{
    QTest::addColumn<ExchangeFormat>("format");
    QTest::newRow("CSV") << ExchangeFormat::Csv;
    QTest::newRow("JSON") << ExchangeFormat::Json;
}

void tst_FiguresExchange::loneSurrogate()
{
    QFETCH(ExchangeFormat, format);
    // Both a high half (0xD800) and a low half (0xDC00) are refused alone.
    for (const QChar half : {QChar(0xD800), QChar(0xDC00)}) {
        const GradeFigures figures = withTexts({{"secondquartergpa3", QStringLiteral("3") + half}});
        const ExportResult out = exportFigures(figures, format);
        // A refused export gives no data at all, only the message naming the field and its
        // meaning.
        QVERIFY(out.data.isEmpty());
        QCOMPARE(out.error, QStringLiteral("The text of secondquartergpa3 (the grade of class 3 of term 2) holds "
                                           "half of a surrogate pair, a character that no text file can carry."));
    }
}

void tst_FiguresExchange::surrogateEscapesInJson_data()
{
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QString>("message");   // empty: read, as the pair it spells
    // A high escape followed at once by a low one reads as one character; the hexadecimal digits
    // may be in either case.
    QTest::newRow("a whole pair") << QByteArray("\\ud83d\\ude00") << QString();
    QTest::newRow("a whole pair, capitals") << QByteArray("\\uD834\\uDD1E") << QString();
    // A high half followed by the end of the text has no partner.
    QTest::newRow("high half alone") << QByteArray("3.7\\ud800")
        << "Line 2: the escape \\ud800 is half of a surrogate pair without its other half, which stands for no "
           "character; the file is not valid text.";
    QTest::newRow("low half alone") << QByteArray("\\udc00")
        << "Line 2: the escape \\udc00 is half of a surrogate pair without its other half, which stands for no "
           "character; the file is not valid text.";
    // Two high halves: the first is not followed by a low half, so the message names the first.
    QTest::newRow("two high halves") << QByteArray("\\ud800\\ud800")
        << "Line 2: the escape \\ud800 is half of a surrogate pair without its other half, which stands for no "
           "character; the file is not valid text.";
    // A low half coming first has no high half before it, so it is named even though a high half
    // follows.
    QTest::newRow("low before high") << QByteArray("\\udc00\\ud800")
        << "Line 2: the escape \\udc00 is half of a surrogate pair without its other half, which stands for no "
           "character; the file is not valid text.";
    QTest::newRow("high, then a character") << QByteArray("\\ud800x")
        << "Line 2: the escape \\ud800 is half of a surrogate pair without its other half, which stands for no "
           "character; the file is not valid text.";
}

void tst_FiguresExchange::surrogateEscapesInJson()
{
    QFETCH(QByteArray, escaped);
    QFETCH(QString, message);
    // The escape in the text of the first field, on line 2 of a whole file.
    QByteArray json = exported(GradeFigures(), ExchangeFormat::Json);
    json.replace("\"quartergpa1\": \"\"", "\"quartergpa1\": \"" + escaped + "\"");
    const ImportResult in = importFigures(json, ExchangeFormat::Json);
    QCOMPARE(in.error, message);
    // The import gives figures exactly when no message is expected.
    QCOMPARE(in.figures.has_value(), message.isEmpty());
    if (in.figures) {
        const QString text = in.figures->text(QStringLiteral("quartergpa1"));
        // The pair stays two UTF-16 units, high then low, and reads as one character.
        QCOMPARE(text.size(), 2);
        QVERIFY(text[0].isHighSurrogate() && text[1].isLowSurrogate());
    }
}

void tst_FiguresExchange::refusesBadFiles_data()
{
    QTest::addColumn<ExchangeFormat>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    const ExchangeFormat csv = ExchangeFormat::Csv;
    const ExchangeFormat json = ExchangeFormat::Json;
    const QByteArray heading = "field,meaning,text\r\n";
    // Complete files from an empty record, used by rows that append a line after a file that is
    // otherwise valid.
    const QByteArray fullCsv = exported(GradeFigures(), csv);
    const QByteArray fullJson = exported(GradeFigures(), json);

    QTest::newRow("CSV: empty") << csv << QByteArray()
        << "Line 1: the file does not start with the heading \"field,meaning,text\".";
    QTest::newRow("CSV: another heading") << csv << QByteArray("name,value\r\nquartergpa1,1\r\n")
        << "Line 1: the file does not start with the heading \"field,meaning,text\".";
    QTest::newRow("CSV: quote not closed") << csv << heading + "quartergpa1,x,\"24\r\nquartergpa2,x,\"1\"\r\n"
        << "Line 3: a closing quote is followed by something other than a comma or the end of the line "
           "(the quoted value starts on line 2).";
    QTest::newRow("CSV: quote open at the end") << csv << heading + "quartergpa1,x,\"24\r\n"
        << "Line 2: a quoted value is not closed.";
    QTest::newRow("CSV: text after a closing quote") << csv << heading + "quartergpa1,x,\"24\"z\r\n"
        << "Line 2: a closing quote is followed by something other than a comma or the end of the line.";
    QTest::newRow("CSV: quote inside a bare value") << csv << heading + "quartergpa1,x,2\"4\r\n"
        << "Line 2: a quote inside a value that does not start with one.";
    // A row must hold exactly three values, whatever the field.
    QTest::newRow("CSV: two values") << csv << heading + "quartergpa1,24\r\n"
        << "Line 2: 2 values where a row holds 3 (field, meaning, text).";
    QTest::newRow("CSV: four values") << csv << heading + "quartergpa1,x,24,7\r\n"
        << "Line 2: 4 values where a row holds 3 (field, meaning, text).";
    QTest::newRow("CSV: unknown field") << csv << heading + "quartergpa12,x,\"1\"\r\n"
        << "Line 2: there is no field named \"quartergpa12\".";
    // Field names match only in the exact case of the letters.
    QTest::newRow("CSV: field in other letters") << csv << heading + "QuarterGpa1,x,\"1\"\r\n"
        << "Line 2: there is no field named \"QuarterGpa1\".";
    QTest::newRow("CSV: repeated field") << csv << fullCsv + "quartergpa1,again,\"3\"\r\n"
        << "Line 144: the field quartergpa1 (the points of term 1) is there twice; it was first on line 2.";
    QTest::newRow("CSV: repeated after a text of two lines") << csv
        << heading + "quartergpa1,x,\"a\nb\"\r\nquartergpa1,x,\"c\"\r\n"
        << "Line 4: the field quartergpa1 (the points of term 1) is there twice; it was first on line 2.";
    QTest::newRow("CSV: one field missing") << csv << csvWithout("thirdquarterhours2")
        << "The file lacks 1 of the 142 fields: thirdquarterhours2 (the hours of class 2 of term 3).";
    // Missing fields are listed five by name and meaning, then counted: 142 - 5 = 137 more.
    QTest::newRow("CSV: heading only") << csv << heading
        << "The file lacks 142 of the 142 fields: quartergpa1 (the points of term 1), quartergpa2 (the points "
           "of term 2), quartergpa3 (the points of term 3), quartergpa4 (the points of term 4), quartergpa5 "
           "(the points of term 5) and 137 more.";
    // Bytes are counted from 1 over the whole file: the 20 bytes of the heading and the 15 of
    // quartergpa1,x," come before the bad byte, which is byte 36.
    QTest::newRow("CSV: not UTF-8") << csv << heading + "quartergpa1,x,\"\xFF\"\r\n"
        << "Line 2: the file is not UTF-8 text (byte 36).";
    QTest::newRow("CSV: encoded surrogate") << csv << heading + "\r\nquartergpa1,x,\"\xED\xA0\x80\"\r\n"
        << "Line 3: the file is not UTF-8 text (byte 38).";
    QTest::newRow("CSV: cut inside a character") << csv << heading + "quartergpa1,x,\"\xC3"
        << "Line 2: the file is not UTF-8 text (byte 36).";
    // A file one byte over maxImportBytes is refused by its size alone, whatever it holds.
    QTest::newRow("CSV: too large") << csv << QByteArray(maxImportBytes + 1, ' ')
        << "The file is larger than 64 MiB; Velmora reads figure files up to that size.";

    QTest::newRow("JSON: empty") << json << QByteArray()
        << "Line 1: the file ends early: the file does not start with \"{\".";
    QTest::newRow("JSON: an array") << json << QByteArray("[]") << "Line 1: the file does not start with \"{\".";
    QTest::newRow("JSON: a number") << json << QByteArray("{\n  \"quartergpa1\": 24\n}")
        << "Line 2: the value of quartergpa1 (the points of term 1) is not text in quotes; every figure is "
           "kept as text, such as \"3.5\".";
    QTest::newRow("JSON: null") << json << QByteArray("{\n\n  \"quarterhours11\": null}")
        << "Line 3: the value of quarterhours11 (the total hours) is not text in quotes; every figure is "
           "kept as text, such as \"3.5\".";
    QTest::newRow("JSON: unknown field") << json << QByteArray("{\"x\": \"1\"}")
        << "Line 1: there is no field named \"x\".";
    // An unknown name is reported before its value is looked at, so [] does not bring the message
    // about a value that is not text.
    QTest::newRow("JSON: unknown field, no text") << json << QByteArray("{\"x\": []}")
        << "Line 1: there is no field named \"x\".";
    QTest::newRow("JSON: repeated field") << json << QByteArray("{\"quartergpa1\": \"1\",\n\"quartergpa1\": \"2\"}")
        << "Line 2: the field quartergpa1 (the points of term 1) is there twice; it was first on line 1.";
    QTest::newRow("JSON: no fields") << json << QByteArray("{}")
        << "The file lacks 142 of the 142 fields: quartergpa1 (the points of term 1), quartergpa2 (the points "
           "of term 2), quartergpa3 (the points of term 3), quartergpa4 (the points of term 4), quartergpa5 "
           "(the points of term 5) and 137 more.";
    QTest::newRow("JSON: more after the object") << json << fullJson + "x"
        << "Line 145: there is more after the end of the object.";
    QTest::newRow("JSON: text not closed") << json << QByteArray("{\"quartergpa1\": \"24")
        << "Line 1: the file ends early: a text in quotes is not closed.";
    QTest::newRow("JSON: raw tab in a text") << json << QByteArray("{\"quartergpa1\": \"2\t4\"}")
        << "Line 1: a control character inside a text must be written as an escape such as \\n.";
    QTest::newRow("JSON: unknown escape") << json << QByteArray("{\"quartergpa1\": \"\\q\"}")
        << "Line 1: an unknown escape after \\.";
    QTest::newRow("JSON: short \\u") << json << QByteArray("{\"quartergpa1\": \"\\u12\"}")
        << "Line 1: \\u must be followed by four hexadecimal digits.";
    QTest::newRow("JSON: signed \\u") << json << QByteArray("{\"quartergpa1\": \"\\u+123\"}")
        << "Line 1: \\u must be followed by four hexadecimal digits.";
    QTest::newRow("JSON: comma missing") << json << QByteArray("{\"quartergpa1\": \"1\"\n\"quartergpa2\": \"2\"}")
        << "Line 2: a \",\" or \"}\" was expected.";
    QTest::newRow("JSON: name without quotes") << json << QByteArray("{quartergpa1: \"1\"}")
        << "Line 1: a field name in quotes was expected.";
    // A comma must be followed by another field, so a comma just before "}" is refused.
    QTest::newRow("JSON: comma before the end") << json << QByteArray("{\"quartergpa1\": \"1\",}")
        << "Line 1: a field name in quotes was expected.";
    QTest::newRow("JSON: colon missing") << json << QByteArray("{\"quartergpa1\" \"1\"}")
        << "Line 1: a \":\" was expected after the field name.";
    QTest::newRow("JSON: not UTF-8") << json << QByteArray("{\n\"quartergpa1\": \"\xC0\xAF\"}")
        << "Line 2: the file is not UTF-8 text (byte 19).";
    QTest::newRow("JSON: too large") << json << QByteArray(maxImportBytes + 1, ' ')
        << "The file is larger than 64 MiB; Velmora reads figure files up to that size.";
}

void tst_FiguresExchange::refusesBadFiles()
{
    QFETCH(ExchangeFormat, format);
    QFETCH(QByteArray, data);
    const ImportResult result = importFigures(data, format);
    // A bad file is refused whole: no figures come back, not even the fields read before the
    // fault.
    QVERIFY(!result.figures.has_value());
    QTEST(result.error, "message");
}

void tst_FiguresExchange::guessesTheFormat_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ExchangeFormat>("format");
    // Data whose first character is "{" reads as JSON, even after a byte order mark and blanks; a
    // CSV heading and empty data read as CSV.
    QTest::newRow("object") << QByteArray("{}") << ExchangeFormat::Json;
    QTest::newRow("blanks and a mark before") << QByteArray("\xEF\xBB\xBF \r\n\t{") << ExchangeFormat::Json;
    QTest::newRow("heading") << QByteArray("field,meaning,text") << ExchangeFormat::Csv;
    QTest::newRow("empty") << QByteArray() << ExchangeFormat::Csv;
}

void tst_FiguresExchange::guessesTheFormat()
{
    QFETCH(QByteArray, data);
    QTEST(guessFormat(data), "format");
}

void tst_FiguresExchange::listsTheChanges()
{
    const GradeFigures current = threeTerms();
    GradeFigures incoming = current;
    incoming.setText(QStringLiteral("quartergpa2"), QStringLiteral("30"));
    incoming.setText(QStringLiteral("thirdquarterhours1"), QString());
    incoming.setText(QStringLiteral("tenthquartergpa6"), QStringLiteral("a\tb"));

    // Each change holds the field name, the current text and the incoming one; unchanged fields
    // are left out.
    const QList<FieldChange> changes = figureChanges(current, incoming);
    QCOMPARE(changes, (QList<FieldChange>{{"quartergpa2", "32.34", "30"},
                                          {"thirdquarterhours1", "3", ""},
                                          {"tenthquartergpa6", "", "a\tb"}}));
    // The text gives the meaning first and the field name in brackets, puts each text in curly
    // quotes, and shows the tab as U+2409 so every change keeps to one line.
    QCOMPARE(changesText(changes), QString::fromUtf8(
        "3 fields would change:\n"
        "  the points of term 2 (quartergpa2): \u201C32.34\u201D -> \u201C30\u201D\n"
        "  the hours of class 1 of term 3 (thirdquarterhours1): \u201C3\u201D -> \u201C\u201D\n"
        "  the grade of class 6 of term 10 (tenthquartergpa6): \u201C\u201D -> \u201Ca\u2409b\u201D\n"));
    QVERIFY(figureChanges(current, current).isEmpty());
    QCOMPARE(changesText({}), QStringLiteral("Nothing would change.\n"));
}

// The CSV for a spreadsheet (--open) keeps a text that could run as a
// formula from running: a leading apostrophe, a text spreadsheets show as
// it is. Numbers stay numbers, the exact CSV stays exact, and import takes
// the apostrophe off again.
void tst_FiguresExchange::spreadsheetCsvRunsNoFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");   // the third value of its row, for a spreadsheet
    // Texts starting with =, +, -, @, a tab or a carriage return get an apostrophe in front, so a
    // spreadsheet shows them as text rather than running them as formulas.
    QTest::newRow("formula") << "=HYPERLINK(\"http://x\")" << "'=HYPERLINK(\"http://x\")";
    QTest::newRow("plus") << "+1+cmd|' /C calc'!A0" << "'+1+cmd|' /C calc'!A0";
    QTest::newRow("minus") << "-2+3" << "'-2+3";
    QTest::newRow("at") << "@SUM(1)" << "'@SUM(1)";
    QTest::newRow("tab") << "\t=1" << "'\t=1";
    QTest::newRow("carriage return") << "\r=1" << "'\r=1";
    // A text that already starts with an apostrophe gets another, so an import that takes one off
    // gives back the text as it was.
    QTest::newRow("an apostrophe of its own") << "'=1" << "''=1";
    QTest::newRow("only an apostrophe") << "'" << "''";
    // A signed number, with either separator or an exponent, stays bare so a spreadsheet still
    // reads it as a number.
    QTest::newRow("negative number") << "-3.5" << "-3.5";
    QTest::newRow("signed number, comma") << "+3,5" << "+3,5";
    QTest::newRow("exponent") << "-1E+05" << "-1E+05";
    QTest::newRow("a number") << "3.5" << "3.5";
    QTest::newRow("a word") << "A-" << "A-";
    QTest::newRow("equals later") << "1=1" << "1=1";
    // A minus with no digits after it is not a number, so it gets the apostrophe.
    QTest::newRow("a minus alone") << "-" << "'-";
    QTest::newRow("empty") << "" << "";
}

void tst_FiguresExchange::spreadsheetCsvRunsNoFormula()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    GradeFigures figures = threeTerms();
    figures.setText(QStringLiteral("fourthquartergpa2"), text);

    const ExportResult sheet = exportFigures(figures, ExchangeFormat::Csv, ExchangeReader::Spreadsheet);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    // The heading of the spreadsheet CSV tells its reader that a leading apostrophe is not part of
    // the text.
    QVERIFY(sheet.data.startsWith("\xEF\xBB\xBF" "field,meaning,text; a leading ' is not part of it\r\n"));
    QList<CsvRecord> records;
    QString error;
    // mid(3) skips the three bytes of the byte order mark, so readCsvRecords sees the heading
    // first.
    QVERIFY2(readCsvRecords(QString::fromUtf8(sheet.data.mid(3)), records, error), qPrintable(error));
    QCOMPARE(records.size(), 1 + GradeRecord::FieldCount);
    for (const CsvRecord &record : records.mid(1)) {
        QCOMPARE(record.values.size(), 3);
        const QString stored = figures.text(record.values[0]);
        // values[0] holds the field name and values[2] the text; only the field given the test
        // text may differ from the record.
        if (record.values[0] == QLatin1String("fourthquartergpa2"))
            QCOMPARE(record.values[2], cell);
        else
            QCOMPARE(record.values[2], stored);   // numbers and empty texts as they are
    }
    // The same importer reads the spreadsheet CSV and takes one leading apostrophe off, giving
    // back the record exactly.
    const ImportResult back = importFigures(sheet.data, ExchangeFormat::Csv);
    QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
    QCOMPARE(*back.figures, figures);

    // The exact CSV holds the text as it is.
    const QByteArray exact = exported(figures, ExchangeFormat::Csv);
    // The exact CSV writes the text as csvQuoted quotes it, with no apostrophe, and reads back to
    // the same record.
    QVERIFY(exact.contains(",the grade of class 2 of term 4," + csvQuoted(text).toUtf8() + "\r\n"));
    QCOMPARE(*importFigures(exact, ExchangeFormat::Csv).figures, figures);
}

// Once written: "changed", not "would change".
void tst_FiguresExchange::listsTheChangesMade()
{
    const GradeFigures current = threeTerms();
    GradeFigures incoming = current;
    incoming.setText(QStringLiteral("quartergpa2"), QStringLiteral("30"));
    // With ChangeTense::Changed the count line says "changed", and one change is "1 field", not "1
    // fields".
    QCOMPARE(changesText(figureChanges(current, incoming), ChangeTense::Changed), QString::fromUtf8(
        "1 field changed:\n"
        "  the points of term 2 (quartergpa2): \u201C32.34\u201D -> \u201C30\u201D\n"));
    incoming.setText(QStringLiteral("quartergpa3"), QStringLiteral("1"));
    QVERIFY(changesText(figureChanges(current, incoming), ChangeTense::Changed).startsWith(u"2 fields changed:\n"));
    QCOMPARE(changesText({}, ChangeTense::Changed), QStringLiteral("Nothing changed.\n"));
}

void tst_FiguresExchange::namesRoundTrip_data()
{
    QTest::addColumn<GradeNames>("names");
    QTest::addColumn<ExchangeFormat>("format");
    QTest::addColumn<ExchangeReader>("reader");

    // The odd texts hold a quote and a comma, a blank before "=", a leading minus, CR LF and LF
    // line breaks and a character outside the basic plane.
    const QList<std::pair<const char *, GradeNames>> sets = {
        {"no names", GradeNames()},
        {"every name", fullNames()},
        {"odd texts", namesWith({{"student", QStringLiteral("Ada \"the first\", Lovelace")},
                                 {"school", QStringLiteral(" =1+2")},
                                 {"studentid", QStringLiteral("-0042")},
                                 {"termname1", QStringLiteral("Fall\r\n2026")},
                                 {"term4class6", QString::fromUtf8("Z\u00fcrich \U0001F600")},
                                 {"term10class1", QStringLiteral("@home")},
                                 {"letterscale", QStringLiteral("A=4.00\nA -=3.67\nF=0.00")}})},
    };
    // Each set is written three ways: the exact CSV, the CSV for a spreadsheet and JSON.
    for (const auto &[name, names] : sets) {
        QTest::addRow("%s, CSV", name) << names << ExchangeFormat::Csv << ExchangeReader::AnyProgram;
        QTest::addRow("%s, CSV for a spreadsheet", name) << names << ExchangeFormat::Csv << ExchangeReader::Spreadsheet;
        QTest::addRow("%s, JSON", name) << names << ExchangeFormat::Json << ExchangeReader::AnyProgram;
    }
}

// A file written with the names gives back the figures and every name
// text for text, the empty ones too: importing it sets the names.
void tst_FiguresExchange::namesRoundTrip()
{
    QFETCH(GradeNames, names);
    QFETCH(ExchangeFormat, format);
    QFETCH(ExchangeReader, reader);
    const GradeFigures figures = threeTerms();
    const ExportResult out = exportFigures(figures, names, format, reader);
    QVERIFY2(out.error.isEmpty(), qPrintable(out.error));
    const ImportResult in = importFigures(out.data, format);
    QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
    QCOMPARE(*in.figures, figures);
    QVERIFY(in.names.has_value());
    QCOMPARE(*in.names, names);
    // Writing the imported figures and names again gives the same bytes as the first export.
    QCOMPARE(exportFigures(*in.figures, *in.names, format, reader).data, out.data);
    QCOMPARE(guessFormat(out.data), format);
}

void tst_FiguresExchange::filesWithoutNamesLeaveThemAsTheyAre_data()
{
    QTest::addColumn<ExchangeFormat>("format");
    QTest::addColumn<QByteArray>("data");
    // Written as before there were names, and as a user might write one by hand.
    QTest::newRow("CSV of the figures alone") << ExchangeFormat::Csv << exported(threeTerms(), ExchangeFormat::Csv);
    QTest::newRow("JSON of the figures alone") << ExchangeFormat::Json << exported(threeTerms(), ExchangeFormat::Json);
    QByteArray shuffled = exported(threeTerms(), ExchangeFormat::Json);
    // Moves quartergpa1 from the first line of the object to the last, so the JSON reader is shown
    // to take the fields in any order.
    shuffled.replace("{\n  \"quartergpa1\": \"24\",\n", "{\n").replace("\n}\n", ",\n\"quartergpa1\": \"24\"}");
    QTest::newRow("JSON in another order") << ExchangeFormat::Json << shuffled;
}

void tst_FiguresExchange::filesWithoutNamesLeaveThemAsTheyAre()
{
    QFETCH(ExchangeFormat, format);
    QFETCH(QByteArray, data);
    const ImportResult in = importFigures(data, format);
    QVERIFY2(in.error.isEmpty(), qPrintable(in.error));
    QCOMPARE(*in.figures, threeTerms());
    // No names in the file gives an empty optional, so names already in place stay as they are.
    QVERIFY(!in.names.has_value());
}

// The names come after the 142 fields, whose lines are those of a file
// without names, byte for byte.
void tst_FiguresExchange::namesFollowTheFiguresUnchanged()
{
    const GradeFigures figures = threeTerms();
    GradeNames names = fullNames();
    // Overriding "Name 4" with a text that holds quotes checks that names are quoted and escaped
    // as figure texts are.
    names.setTermName(1, QStringLiteral("Fall \"26\""));

    const QByteArray csv = exportedWithNames(figures, names, ExchangeFormat::Csv);
    // The CSV with names begins with the whole CSV of the figures alone, heading and all 142 rows
    // unchanged.
    QVERIFY(csv.startsWith(exported(figures, ExchangeFormat::Csv)));
    // One row end for the heading, then 142 figure rows and 74 name rows.
    QCOMPARE(csv.count("\r\n"), 1 + GradeRecord::FieldCount + GradeNames::FieldCount);
    QVERIFY(csv.contains("\r\ntenthquarterhours6,the hours of class 6 of term 10,\"\"\r\n"
                         "student,the student's name,\"Name 1\"\r\n"
                         "school,the school,\"Name 2\"\r\n"
                         "studentid,the student ID,\"Name 3\"\r\n"
                         "termname1,the name of term 1,\"Fall \"\"26\"\"\"\r\n"));
    QVERIFY(csv.contains("\r\nterm3class2,the name of class 2 of term 3,\"Name 27\"\r\n"));
    QVERIFY(csv.endsWith("\r\nletterscale,the letter scale,\"Name 74\"\r\n"));

    const QByteArray json = exportedWithNames(figures, names, ExchangeFormat::Json);
    QByteArray figuresOnly = exported(figures, ExchangeFormat::Json);
    // Taking off "\n}\n" leaves the last figure line, where the names continue after a comma.
    figuresOnly.chop(3);   // "\n}\n"
    QVERIFY(json.startsWith(figuresOnly + ",\n  \"student\": \"Name 1\",\n  \"school\": \"Name 2\",\n"));
    QVERIFY(json.contains("\n  \"termname1\": \"Fall \\\"26\\\"\",\n"));
    QVERIFY(json.endsWith(",\n  \"letterscale\": \"Name 74\"\n}\n"));
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.size(), GradeRecord::FieldCount + GradeNames::FieldCount);
    for (const QString &field : GradeNames::fields())
        QCOMPARE(object.value(field).toString(), names.text(field));
}

void tst_FiguresExchange::refusesBadNames_data()
{
    QTest::addColumn<ExchangeFormat>("format");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");

    const ExchangeFormat csv = ExchangeFormat::Csv;
    const ExchangeFormat json = ExchangeFormat::Json;
    const QByteArray fullCsv = exportedWithNames(GradeFigures(), GradeNames(), csv);
    const QByteArray figuresCsv = exported(GradeFigures(), csv);
    QByteArray figuresJson = exported(GradeFigures(), json);
    figuresJson.chop(3);

    QTest::newRow("CSV: cut off among the names")
        << csv << fullCsv.left(fullCsv.indexOf("\r\nterm2class1,") + 2)
        << "The file lacks 55 of the 74 names: term2class1 (the name of class 1 of term 2), term2class2 "
           "(the name of class 2 of term 2), term2class3 (the name of class 3 of term 2), term2class4 (the name of "
           "class 4 of term 2), term2class5 (the name of class 5 of term 2) and 50 more.";
    // Once any name is in the file, all 74 are required; only school is there, so 73 are missing.
    QTest::newRow("CSV: one name alone") << csv << figuresCsv + "school,x,\"Elm\"\r\n"
        << "The file lacks 73 of the 74 names: student (the student's name), studentid (the student ID), "
           "termname1 (the name of term 1), termname2 (the name of term 2), termname3 (the name of term 3) and "
           "68 more.";
    QTest::newRow("CSV: a name twice") << csv << fullCsv + "termname3,again,\"x\"\r\n"
        << "Line 218: the field termname3 (the name of term 3) is there twice; it was first on line 149.";
    QTest::newRow("CSV: a name in other letters") << csv << figuresCsv + "Student,x,\"Ada\"\r\n"
        << "Line 144: there is no field named \"Student\".";
    // Classes go up to 6 per term, so term1class7 is an unknown field.
    QTest::newRow("CSV: no class 7") << csv << figuresCsv + "term1class7,x,\"Ada\"\r\n"
        << "Line 144: there is no field named \"term1class7\".";
    QTest::newRow("JSON: a name that is a number") << json << figuresJson + ",\n  \"studentid\": 42\n}\n"
        << "Line 144: the value of studentid (the student ID) is not text in quotes; every name is kept as text, "
           "such as \"Fall 2026\".";
    // Names with no figures are refused for the missing figures, all 142 of them.
    QTest::newRow("JSON: names without figures") << json << QByteArray("{\"student\": \"Ada\"}")
        << "The file lacks 142 of the 142 fields: quartergpa1 (the points of term 1), quartergpa2 (the points "
           "of term 2), quartergpa3 (the points of term 3), quartergpa4 (the points of term 4), quartergpa5 "
           "(the points of term 5) and 137 more.";
}

void tst_FiguresExchange::refusesBadNames()
{
    QFETCH(ExchangeFormat, format);
    QFETCH(QByteArray, data);
    const ImportResult result = importFigures(data, format);
    QVERIFY(!result.figures.has_value());
    // A refused file sets neither the figures nor the names.
    QVERIFY(!result.names.has_value());
    QTEST(result.error, "message");
}

// A name in an import's list of changes, and a name that no file can carry.
void tst_FiguresExchange::listsTheNamesChanged()
{
    const GradeNames current = namesWith({{"student", QStringLiteral("Ada")}, {"termname2", QStringLiteral("Spring")}});
    const GradeNames incoming = namesWith({{"student", QStringLiteral("Ada")}, {"term1class3", QStringLiteral("Optics")}});
    const QList<FieldChange> changes = nameChanges(current, incoming);
    // Only names that differ appear, in the order of GradeNames::fields(): a name removed has an
    // empty new text and a name added an empty old one.
    QCOMPARE(changes, (QList<FieldChange>{{"termname2", "Spring", ""}, {"term1class3", "", "Optics"}}));
    QCOMPARE(changesText(changes), QString::fromUtf8(
        "2 fields would change:\n"
        "  the name of term 2 (termname2): \u201CSpring\u201D -> \u201C\u201D\n"
        "  the name of class 3 of term 1 (term1class3): \u201C\u201D -> \u201COptics\u201D\n"));
    QVERIFY(nameChanges(incoming, incoming).isEmpty());

    // A lone surrogate half in a name makes both formats refuse the export, just as it does in a
    // figure text.
    for (const ExchangeFormat format : {ExchangeFormat::Csv, ExchangeFormat::Json}) {
        const ExportResult out =
            exportFigures(GradeFigures(), namesWith({{"term2class1", QStringLiteral("x") + QChar(0xD800)}}), format);
        QVERIFY(out.data.isEmpty());
        QCOMPARE(out.error, QStringLiteral("The text of term2class1 (the name of class 1 of term 2) holds half of a "
                                           "surrogate pair, a character that no text file can carry."));
    }
}

QTEST_APPLESS_MAIN(tst_FiguresExchange)
#include "tst_figuresexchange.moc"
