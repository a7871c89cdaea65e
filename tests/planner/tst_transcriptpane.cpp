// SPDX-License-Identifier: GPL-3.0-or-later
// The Transcript pane: the PDF it saves read back with poppler's tools, the
// name, school and ID typed into its fields, and a preview that follows
// the figures.
#include "datahome.h"
#include "plannerfixtures.h"
#include "planner/plannerdocument.h"
#include "planner/transcriptpane.h"
#include "report/figuresreport.h"
#include "report/transcript.h"
#include "store/gradenames.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include "planner/pdfpreview.h"
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace velmora;
using namespace velmora::testing;

namespace {

QString toolOutput(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(tool);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfText(const QString &file)
{
    return toolOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).simplified();
}

int pdfPages(const QString &file)
{
    for (const QString &line : toolOutput(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// Three terms by hand: 4.00 x 3 = 12, 3.00 x 3 = 9, 2.00 x 4 = 8; 29 points
// over 10 hours, 2.90.
GradeFigures threeTerms()
{
    return typedFigures({{1, QStringLiteral("4.00"), QStringLiteral("3")},
                         {2, QStringLiteral("3.00"), QStringLiteral("3")},
                         {3, QStringLiteral("2.00"), QStringLiteral("4")}});
}

// Ten terms, each of six classes 4 x 3: two pages.
GradeFigures tenFullTerms()
{
    GradeFigures figures;
    const NumberText numbers(QLatin1Char('.'));
    for (int term = 1; term <= 10; ++term) {
        std::array<ClassTexts, 6> rows;
        rows.fill({QStringLiteral("4"), QStringLiteral("3")});
        figures = applyTermTexts(figures, term, rows, numbers);
    }
    return figures;
}

void typeInto(TranscriptPane &pane, const QString &field, const QString &text)
{
    auto *edit = pane.findChild<QLineEdit *>(field);
    QVERIFY(edit);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestTranscriptPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "poppler-utils (scripts/setup.sh) gives pdftotext and pdfinfo");
    }

    void init()
    {
        removeDataFile();
        QVERIFY(storeFigures(threeTerms()));
    }

    // What is typed into the fields is printed under the title; the figures
    // are the file's; the text is the transcript command's for the same
    // options.
    void savesTheTranscript()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        TranscriptPane pane(&document);
        typeInto(pane, QStringLiteral("studentName"), QStringLiteral("Ada Lovelace"));
        typeInto(pane, QStringLiteral("schoolName"), QStringLiteral("Northfield College"));
        typeInto(pane, QStringLiteral("studentId"), QStringLiteral("S-20931"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("transcript.pdf"));
        QVERIFY2(pane.saveTo(path), qPrintable(pane.message()));
        QVERIFY(pane.message().contains(path));
        const QString text = pdfText(path);
        for (const QString &expected :
             {QStringLiteral("Grade Transcript Ada Lovelace Northfield College Student ID: S-20931"),
              QStringLiteral("Term G.P.A: 4.00"), QStringLiteral("Term G.P.A: 3.00"),
              QStringLiteral("Term G.P.A: 2.00"),
              QStringLiteral("Total points: 29 Total hours: 10"), QStringLiteral("Cumulative G.P.A: 2.90"),
              QStringLiteral("Page 1 of 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));

        // The command's drawing of the same figures and names reads the same.
        TranscriptOptions options;
        options.name = QStringLiteral("Ada Lovelace");
        options.school = QStringLiteral("Northfield College");
        options.studentId = QStringLiteral("S-20931");
        options.date = QDate::currentDate();
        options.pageSize = transcriptPageSize(options.locale);
        const QString commandPath = folder.filePath(QStringLiteral("command.pdf"));
        QFile command(commandPath);
        QVERIFY(command.open(QIODevice::WriteOnly));
        QVERIFY(writeTranscript(FiguresReport::build(fileFigures(), QLatin1Char('.')), options, &command).isEmpty());
        command.close();
        QCOMPARE(text, pdfText(commandPath));
    }

    // The preview is the saved PDF's pages, and follows the figures another
    // program stores while the pane is shown.
    void previewFollowsTheFigures()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        TranscriptPane pane(&document);
        pane.resize(600, 800);
        pane.show();
        QTRY_COMPARE(pane.previewPages(), 1);
        QVERIFY(pane.findChild<PdfPreview *>(QStringLiteral("transcriptPreview"))
                    ->accessibleDescription()
                    .startsWith(QStringLiteral("1 page")));

        QVERIFY(storeFigures(tenFullTerms()));
        QTRY_COMPARE_WITH_TIMEOUT(pane.previewPages(), 2, 10000);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("ten.pdf"));
        QVERIFY(pane.saveTo(path));
        QCOMPARE(pdfPages(path), 2);
        const QString text = pdfText(path);
        QVERIFY(text.contains(QStringLiteral("Page 1 of 2")) && text.contains(QStringLiteral("Page 2 of 2")));
    }

    // The fields are the names kept with the figures: what is typed is
    // stored, a name stored elsewhere is shown, and a file nobody typed a
    // name for gets no table of names.
    void namesKeptWithTheFigures()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        TranscriptPane pane(&document);
        pane.show();
        const auto tableOfNames = [] {
            RecordFile file;
            QSqlQuery query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Names'"), file.db());
            return query.next() && query.value(0).toInt() == 1;
        };
        auto *student = pane.findChild<QLineEdit *>(QStringLiteral("studentName"));
        student->setFocus();
        QTest::keyClick(student, Qt::Key_Tab);   // left without a change
        QVERIFY(!tableOfNames());

        typeInto(pane, QStringLiteral("studentName"), QStringLiteral("Ada Lovelace"));
        QTest::keyClick(pane.findChild<QLineEdit *>(QStringLiteral("studentName")), Qt::Key_Return);
        GradeStore store;
        QVERIFY(store.open(dataFile(), GradeStore::Access::ReadOnly).ok());
        QCOMPARE(store.loadNames().value.student(), QStringLiteral("Ada Lovelace"));
        QVERIFY(tableOfNames());
        QCOMPARE(fileFigures(), threeTerms());
        // Typing pauses: stored without leaving the field.
        typeInto(pane, QStringLiteral("studentId"), QStringLiteral("S-20931"));
        QTRY_COMPARE(store.loadNames().value.studentId(), QStringLiteral("S-20931"));

        // Another planner stores the school.
        GradeStore other;
        QVERIFY(other.open(dataFile()).ok());
        GradeNames read = other.loadNames().value;
        GradeNames edited = read;
        edited.setSchool(QStringLiteral("Northfield College"));
        QVERIFY(other.saveNames(read, edited).ok());
        QTRY_COMPARE(pane.findChild<QLineEdit *>(QStringLiteral("schoolName"))->text(),
                     QStringLiteral("Northfield College"));
        QCOMPARE(pane.names().student, QStringLiteral("Ada Lovelace"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("named.pdf"));
        QVERIFY(pane.saveTo(path));
        QVERIFY(pdfText(path).startsWith(
            QStringLiteral("Grade Transcript Ada Lovelace Northfield College Student ID: S-20931")));

        // Term and class names typed elsewhere in the planner are printed.
        QVERIFY(document.setName(GradeNames::termNameField(1), QStringLiteral("Fall 2026")));
        QVERIFY(document.setName(GradeNames::classNameField(1, 1), QStringLiteral("Calculus I")));
        QVERIFY(pane.saveTo(path));
        const QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("First Term: Fall 2026")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1 Calculus I")), qPrintable(text));
    }

    // Never over the data file; the pane says why.
    void neverOverTheDataFile()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        TranscriptPane pane(&document);
        QVERIFY(!pane.saveTo(dataFile()));
        QVERIFY(pane.message().contains(QFileInfo(dataFile()).fileName()));
        QCOMPARE(fileFigures(), threeTerms());
    }

    // Names longer than a line of a page are cut at the field's bound, not
    // drawn for seconds.
    void longNamesAreBounded()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        TranscriptPane pane(&document);
        pane.setNames({QString(100000, QLatin1Char('x')), QStringLiteral("School"), QStringLiteral("7")});
        QCOMPARE(pane.names().student.size(), 200);
        QCOMPARE(pane.names().school, QStringLiteral("School"));
        QTemporaryDir folder;
        QVERIFY(pane.saveTo(folder.filePath(QStringLiteral("long.pdf"))));
    }
};

int main(int argc, char *argv[])
{
    return runWithPrivateDataHome<TestTranscriptPane, QApplication>(argc, argv);
}

#include "tst_transcriptpane.moc"
