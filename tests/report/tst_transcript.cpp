// SPDX-License-Identifier: GPL-3.0-or-later
// The transcript PDF read back with poppler's tools: every figure as text,
// fonts embedded, the page size from the locale, one or two pages.

#include "figuresfixtures.h"
#include "report/figuresreport.h"
#include "report/transcript.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(velmora::GradeFigures)

namespace {

// The output of a poppler tool on a file, or a failure.
QString toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext without layout: one text run a line; blanks folded.
QString pdfText(const QString &file)
{
    return toolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
}

// The text of one page alone.
QString pdfPageText(const QString &file, int page)
{
    const QString number = QString::number(page);
    return toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, file,
                                                    QStringLiteral("-")})
        .simplified();
}

QString pdfInfo(const QString &file, const QString &key)
{
    const QStringList lines = toolOutput(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

} // namespace

class tst_Transcript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFigureAsText_data();
    void everyFigureAsText();
    void schoolAndStudentId_data();
    void schoolAndStudentId();
    void termAndClassNames();
    void fontsAreEmbedded();
    void pageSizeFromTheLocale_data();
    void pageSizeFromTheLocale();
    void validForAnyFigure_data();
    void validForAnyFigure();
    void namesOnThePage();

private:
    QString write(const GradeFigures &figures, QChar separator, const TranscriptOptions &options);
    QTemporaryDir m_dir;
    int m_files = 0;
};

void tst_Transcript::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "poppler-utils (scripts/setup.sh) gives pdftotext, pdffonts and pdfinfo");
}

QString tst_Transcript::write(const GradeFigures &figures, QChar separator, const TranscriptOptions &options)
{
    const QString path = m_dir.filePath(QStringLiteral("transcript%1.pdf").arg(++m_files));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    const QString error = writeTranscript(FiguresReport::build(figures, separator), options, &file);
    file.close();
    return error.isEmpty() ? path : QString();
}

void tst_Transcript::everyFigureAsText_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("chartLabels");   // words below the chart's title

    // Hand-worked figures of the fixtures (figuresfixtures.h).
    QTest::newRow("three terms") << threeTerms() << QChar('.') << "Ada Lovelace" << QStringList{
        "Grade Transcript", "Ada Lovelace", "Sunday, 13 December 2026",
        "First Term", "Second Term", "Third Term",
        "Term points: 24", "Term hours: 7", "Term G.P.A: 3.43", "Cumulative G.P.A after term 1: 3.43",
        "3.67", "3.33", "2.67",
        "Term points: 32.34", "Term hours: 10", "Term G.P.A: 3.23", "Cumulative G.P.A after term 2: 3.31",
        "Term points: 10.5", "Term hours: 3", "Term G.P.A: 3.50", "Cumulative G.P.A after term 3: 3.34",
        "Total points: 66.84 Total hours: 20", "Cumulative G.P.A: 3.34",
        "G.P.A by term", "Term G.P.A", "Cumulative G.P.A",
    } << 1 << QStringList{"1", "2", "3", "Term", "0.0", "4.0"};
    // The figures the classes give: term 2 as 3 x 4 = 12 over 4 (stored
    // 10), (12 + 12) / 7 = 3.43 in all, whatever the stored totals say.
    QTest::newRow("every note") << everyNote() << QChar('.') << "" << QStringList{
        "Class 2 of term 1 is not counted: it has a grade but no hours.",
        "Term 3 is not counted in the cumulative G.P.A: it has no term hours.",
        "not counted", "Not counted in the cumulative G.P.A",
        "Term G.P.A: 3.00", "Cumulative G.P.A after term 2: 3.43",
        "Total points: 24 Total hours: 7", "Cumulative G.P.A: 3.43", "Notes",
    } << 2 << QStringList{"1", "2", "Term"};
    GradeFigures comma;
    setTerm(comma, 1, "9,9", "3", {{"3,3", "3"}});
    setTotals(comma, "9,9", "3");
    QTest::newRow("comma separator") << comma << QChar(',') << "" << QStringList{
        "Term points: 9,9", "Term G.P.A: 3,30", "Cumulative G.P.A: 3,30",
    } << 1 << QStringList{"1", "Term"};
    // Ten terms of six classes 4 x 3: 72 points over 18 hours each, 720
    // over 180 in all, every G.P.A 4.
    GradeFigures full;
    for (int t = 1; t <= 10; ++t)
        setTerm(full, t, "72", "18", {{"4", "3"}, {"4", "3"}, {"4", "3"}, {"4", "3"}, {"4", "3"}, {"4", "3"}});
    setTotals(full, "720", "180");
    QTest::newRow("ten full terms") << full << QChar('.') << "" << QStringList{
        "Tenth Term", "Term points: 72", "Term hours: 18", "Term G.P.A: 4.00",
        "Cumulative G.P.A after term 10: 4.00", "Total points: 720 Total hours: 180", "Cumulative G.P.A: 4.00",
    } << 2 << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "Term", "4.0", "5.0"};
    QTest::newRow("empty record") << GradeFigures() << QChar('.') << "" << QStringList{
        "Grade Transcript", "No figures have been entered.", "Cumulative G.P.A: none",
    } << 1 << QStringList();
}

void tst_Transcript::everyFigureAsText()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QChar, separator);
    QFETCH(QString, name);
    QFETCH(QStringList, texts);
    TranscriptOptions options;
    options.name = name;
    options.date = QDate(2026, 12, 13);
    options.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    const QString path = write(figures, separator, options);
    QVERIFY(!path.isEmpty());
    const QString text = pdfText(path);
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    QTEST(pdfInfo(path, QStringLiteral("Pages")).toInt(), "pages");
    // Each page says which it is of how many, and only its own number.
    QFETCH(int, pages);
    for (int page = 1; page <= pages; ++page) {
        const QString own = pdfPageText(path, page);
        for (int other = 1; other <= pages; ++other) {
            const QString footer = QStringLiteral("Page %1 of %2").arg(other).arg(pages);
            QVERIFY2(own.contains(footer) == (other == page), qPrintable(footer + QStringLiteral(" on: ") + own));
        }
    }
    // A page for a reader asks no one to press anything on a screen.
    QVERIFY2(!text.contains(QStringLiteral("Press ")), qPrintable(text));

    // The chart's labels come in no fixed order: look for each as a word.
    QFETCH(QStringList, chartLabels);
    const qsizetype chart = text.indexOf(QStringLiteral("G.P.A by term"));
    QCOMPARE(chart >= 0, !chartLabels.isEmpty());
    const QStringList words = text.mid(chart).split(QLatin1Char(' '));
    for (const QString &label : chartLabels)
        QVERIFY2(words.contains(label), qPrintable(label));
}

// The heading names the student, the school and the ID, each only where
// given, in that order under the title.
void tst_Transcript::schoolAndStudentId_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("school");
    QTest::addColumn<QString>("studentId");
    QTest::addColumn<QString>("heading");

    QTest::newRow("all three") << "Ada Lovelace" << "Northfield College" << "S-20931"
                               << "Grade Transcript Ada Lovelace Northfield College Student ID: S-20931 Sunday";
    QTest::newRow("school alone") << "" << "Northfield College" << ""
                                  << "Grade Transcript Northfield College Sunday";
    QTest::newRow("ID alone") << "" << "" << "0042" << "Grade Transcript Student ID: 0042 Sunday";
    QTest::newRow("none") << "" << "" << "" << "Grade Transcript Sunday";
}

void tst_Transcript::schoolAndStudentId()
{
    QFETCH(QString, name);
    QFETCH(QString, school);
    QFETCH(QString, studentId);
    QFETCH(QString, heading);
    TranscriptOptions options;
    options.name = name;
    options.school = school;
    options.studentId = studentId;
    options.date = QDate(2026, 12, 13);
    options.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    const QString path = write(threeTerms(), QChar('.'), options);
    QVERIFY(!path.isEmpty());
    const QString text = pdfText(path);
    QVERIFY2(text.startsWith(heading), qPrintable(text));
    QCOMPARE(text.contains(QStringLiteral("Student ID")), !studentId.isEmpty());
}

// Named terms and classes carry their names; the others their captions and
// numbers as before.
void tst_Transcript::termAndClassNames()
{
    TranscriptOptions options;
    options.date = QDate(2026, 12, 13);
    options.names.setTermName(1, QStringLiteral("Fall 2026"));
    options.names.setClassName(1, 2, QStringLiteral("Calculus I"));
    // Markup is text; a name wider than its column is cut with an ellipsis.
    options.names.setClassName(2, 1, QStringLiteral("Organic <b>Chemistry</b>"));
    options.names.setClassName(9, 1, QStringLiteral("A class of a term with no figures"));
    const QString path = write(threeTerms(), QChar('.'), options);
    QVERIFY(!path.isEmpty());
    const QString text = pdfText(path);
    for (const QString &expected : {QStringLiteral("First Term: Fall 2026"), QStringLiteral("2 Calculus I"),
                                    QStringLiteral("1 Organic <b>Ch"), QStringLiteral("Second Term "),
                                    QStringLiteral("Third Term ")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    QVERIFY(!text.contains(QStringLiteral("Second Term:")));
    QVERIFY(!text.contains(QStringLiteral("A class of a term with no figures")));
    // The figures stand as they were.
    for (const QString &expected : {QStringLiteral("Term G.P.A: 3.43"), QStringLiteral("Cumulative G.P.A: 3.34")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

void tst_Transcript::fontsAreEmbedded()
{
    TranscriptOptions options;
    options.date = QDate(2026, 12, 13);
    const QString path = write(everyNote(), QChar('.'), options);
    QVERIFY(!path.isEmpty());
    // name type encoding emb sub uni object ID: every font row says "yes" to emb.
    const QStringList rows = toolOutput(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(rows.size() > 2, qPrintable(rows.join(QLatin1Char('\n'))));
    for (const QString &row : rows.mid(2)) {
        const QStringList columns = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 7, qPrintable(row));
        QCOMPARE(columns.at(columns.size() - 5), QStringLiteral("yes"));
    }
}

void tst_Transcript::pageSizeFromTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("size");
    QTest::newRow("United States") << QLocale(QLocale::English, QLocale::UnitedStates) << "612 x 792 pts (letter)";
    QTest::newRow("Canada") << QLocale(QLocale::French, QLocale::Canada) << "612 x 792 pts (letter)";
    QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany) << "595 x 842 pts (A4)";
    QTest::newRow("United Kingdom") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "595 x 842 pts (A4)";
}

void tst_Transcript::pageSizeFromTheLocale()
{
    QFETCH(QLocale, locale);
    TranscriptOptions options;
    options.date = QDate(2026, 12, 13);
    options.pageSize = transcriptPageSize(locale);
    const QString path = write(threeTerms(), QChar('.'), options);
    QVERIFY(!path.isEmpty());
    QTEST(pdfInfo(path, QStringLiteral("Page size")), "size");
}

// Figures far outside any grade scale: the chart draws them at the edge of
// its axis, the tables give them in full, and the PDF stays valid (poppler
// reads every content stream without a syntax error).
void tst_Transcript::validForAnyFigure_data()
{
    QTest::addColumn<GradeFigures>("figures");
    QTest::addColumn<QStringList>("texts");

    // A grade of -1E20 over 1 hour: term G.P.A -1E+20.
    GradeFigures negative;
    setTerm(negative, 1, "", "", {{"-1E20", "1"}});
    setTerm(negative, 2, "", "", {{"3", "3"}});
    QTest::newRow("term G.P.A -1E+20") << negative << QStringList{"-1E+20", "Term G.P.A: 3.00"};
    GradeFigures belowThat;
    setTerm(belowThat, 1, "", "", {{"-3.4E38", "1"}});
    QTest::newRow("term G.P.A -3.4E+38") << belowThat << QStringList{"-3.4E+38"};
    GradeFigures huge;
    setTerm(huge, 1, "", "", {{"3.4E38", "1"}});
    setTerm(huge, 2, "", "", {{"2", "1E-30"}});
    QTest::newRow("largest single, tiny hours") << huge << QStringList{"3.4E+38", "Term G.P.A: 2.00"};
    GradeFigures hundreds;
    setTerm(hundreds, 1, "", "", {{"250", "3"}});
    setTerm(hundreds, 2, "", "", {{"95", "3"}});
    QTest::newRow("a 100-point scale and past it") << hundreds << QStringList{"250", "95"};
    GradeFigures tiny;
    setTerm(tiny, 1, "", "", {{"1E-30", "3"}});
    setTerm(tiny, 2, "", "", {{"-0.5", "3"}});
    QTest::newRow("tiny and negative") << tiny << QStringList{"-0.5"};
}

void tst_Transcript::validForAnyFigure()
{
    QFETCH(GradeFigures, figures);
    QFETCH(QStringList, texts);
    TranscriptOptions options;
    options.date = QDate(2026, 12, 13);
    const QString path = write(figures, QChar('.'), options);
    QVERIFY(!path.isEmpty());

    // Rendering reads every operator and number of every page.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), path,
                                              m_dir.filePath(QStringLiteral("page%1").arg(m_files))});
    QVERIFY(render.waitForFinished(60000));
    const QString complaints = QString::fromLocal8Bit(render.readAllStandardError());
    QCOMPARE(render.exitCode(), 0);
    QVERIFY2(!complaints.contains(QStringLiteral("Error"), Qt::CaseInsensitive), qPrintable(complaints));
    QVERIFY2(!complaints.contains(QStringLiteral("Warning"), Qt::CaseInsensitive), qPrintable(complaints));

    const QString text = pdfText(path);
    QVERIFY(text.contains(QStringLiteral("G.P.A by term")));
    for (const QString &expected : texts)
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    // The axis ends at 100 at most, whatever the figures.
    const QStringList words = text.mid(text.indexOf(QStringLiteral("G.P.A by term"))).split(QLatin1Char(' '));
    for (const QString &word : words) {
        bool number = false;
        const double value = word.toDouble(&number);
        if (number && word.endsWith(QLatin1String(".0")))
            QVERIFY2(value >= 0 && value <= 100, qPrintable(word));
    }
}

// The school and the ID under the name, a term's name in its heading, and
// a class's name after its number.
void tst_Transcript::namesOnThePage()
{
    TranscriptOptions options;
    options.name = QStringLiteral("Ada Lovelace");
    options.school = QStringLiteral("Elm College");
    options.studentId = QStringLiteral("0042");
    options.date = QDate(2026, 12, 13);
    options.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    options.names.setTermName(1, QStringLiteral("Fall 2026"));
    options.names.setClassName(1, 2, QStringLiteral("Calculus I"));
    options.names.setClassName(1, 6, QStringLiteral("Dropped"));   // no figures: not shown
    options.names.setTermName(5, QStringLiteral("Unused"));       // no figures: not shown
    const QString path = write(threeTerms(), QChar('.'), options);
    QVERIFY(!path.isEmpty());
    const QString text = pdfText(path);
    for (const QString &expected : {QStringLiteral("Ada Lovelace Elm College Student ID: 0042 Sunday, 13 December 2026"),
                                    QStringLiteral("First Term: Fall 2026"), QStringLiteral("Class Grade Hours 1 4 3 2 Calculus I 3 4"),
                                    QStringLiteral("Third Term Class Grade Hours"),
                                    QStringLiteral("Term G.P.A: 3.43")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    QVERIFY2(!text.contains(QStringLiteral("Dropped")) && !text.contains(QStringLiteral("Unused")), qPrintable(text));
}

QTEST_MAIN(tst_Transcript)
#include "tst_transcript.moc"
