// SPDX-License-Identifier: GPL-3.0-or-later
// The Export pane writes byte for byte what `velmora-figures export -o FILE`
// writes for the same choice, and never over the data file.
#include "datahome.h"
#include "plannerfixtures.h"
#include "planner/exportpane.h"
#include "planner/plannerdocument.h"
#include "report/figuresexchange.h"
#include "report/figuresreport.h"
#include "report/figurestable.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

using namespace velmora;
using namespace velmora::testing;

// Registering Choice and GradeFigures as metatypes lets QTest::addColumn and QFETCH carry them as
// columns of the data-driven rows.
Q_DECLARE_METATYPE(velmora::ExportPane::Choice)
Q_DECLARE_METATYPE(velmora::GradeFigures)

namespace {

// Reads a whole file. A file that cannot be opened gives an empty array, so a missing output never
// equals the non-empty expected bytes.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the command writes for the choice.
QByteArray commandBytes(ExportPane::Choice choice, const GradeFigures &figures)
{
    // Csv and Json go through exportFigures in the matching exchange format. Table builds a
    // FiguresReport with '.' as the decimal separator and renders it with exportTable.
    switch (choice) {
    case ExportPane::Choice::Csv:
        return exportFigures(figures, ExchangeFormat::Csv).data;
    case ExportPane::Choice::Json:
        return exportFigures(figures, ExchangeFormat::Json).data;
    case ExportPane::Choice::Table:
        return exportTable(FiguresReport::build(figures, QLatin1Char('.'))).data;
    }
    // Reached only for a Choice outside the three cases. The empty result then fails the non-empty
    // check in sameBytesAsTheCommand.
    return {};
}

} // namespace

class TestExportPane : public QObject
{
    Q_OBJECT

private slots:
    // Each test function starts with no data file, so figures stored by one row cannot carry into
    // the next.
    void init() { removeDataFile(); }

    void sameBytesAsTheCommand_data()
    {
        QTest::addColumn<ExportPane::Choice>("choice");
        QTest::addColumn<GradeFigures>("figures");

        // Texts such as "4" and "3.00" are kept as typed, so the export has to carry each text
        // rather than one number format.
        const GradeFigures fourTerms = typedFigures({{1, QStringLiteral("4"), QStringLiteral("3")},
                                                     {2, QStringLiteral("3.67"), QStringLiteral("4")},
                                                     {3, QStringLiteral("2.33"), QStringLiteral("3")},
                                                     {4, QStringLiteral("3.00"), QStringLiteral("1")}});
        // Texts a careless writer would change: one that is no number, one a
        // spreadsheet runs as a formula, quotes and a line break, letters
        // beyond ASCII, blanks kept as typed.
        GradeFigures awkward = fourTerms;
        awkward.setText(QStringLiteral("firstquartergpa2"), QStringLiteral("A minus"));
        awkward.setText(QStringLiteral("firstquarterhours2"), QStringLiteral("=1+2"));
        awkward.setText(QStringLiteral("secondquartergpa3"), QStringLiteral("say \"three\",\nthen stop"));
        awkward.setText(QStringLiteral("thirdquartergpa2"), QStringLiteral("Ünïcødé ✓"));
        awkward.setText(QStringLiteral("fourthquarterhours2"), QStringLiteral("  3  "));

        // The rows are named by choice, so each of the three formats gets the same three sets of
        // figures: nine rows in all.
        const struct
        {
            const char *name;
            ExportPane::Choice choice;
        } choices[] = {{"csv", ExportPane::Choice::Csv},
                       {"json", ExportPane::Choice::Json},
                       {"table", ExportPane::Choice::Table}};
        for (const auto &choice : choices) {
            // An empty GradeFigures covers output for no figures at all, which must still be
            // non-empty bytes.
            QTest::addRow("%s, no figures", choice.name) << choice.choice << GradeFigures();
            QTest::addRow("%s, four terms", choice.name) << choice.choice << fourTerms;
            QTest::addRow("%s, awkward texts", choice.name) << choice.choice << awkward;
        }
    }

    void sameBytesAsTheCommand()
    {
        QFETCH(ExportPane::Choice, choice);
        QFETCH(GradeFigures, figures);
        // The figures are stored first, and the pane exports from the document opened on that
        // file, not from the value in this test.
        QVERIFY(storeFigures(figures));
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        ExportPane pane(&document);
        pane.setChoice(choice);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("out"));
        // If saving fails, the pane's message is the failure text.
        QVERIFY2(pane.saveTo(path), qPrintable(pane.message()));
        // The expected bytes come from the figures read back from the file, so both sides start
        // from the same stored texts.
        const QByteArray expected = commandBytes(choice, fileFigures());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(fileBytes(path), expected);
        // The message names the target with native separators, which differ from path where the
        // platform uses backslashes.
        QVERIFY(pane.message().contains(QDir::toNativeSeparators(path)));
        // A file there already is replaced whole.
        QVERIFY(pane.saveTo(path));
        // A second save to the same path must give exactly the same bytes, so the old content is
        // neither appended to nor left partly in place.
        QCOMPARE(fileBytes(path), expected);
    }

    // Places an export never goes: the data file itself, a snapshot, a
    // folder. The pane says why and nothing changes.
    void refusedTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("the data file") << dataFile();
        // The lock file sits beside the data file under the name Velmora.lock.
        QTest::newRow("its lock file") << QFileInfo(dataFile()).absolutePath() + QStringLiteral("/Velmora.lock");
        // The folder holding the data file is a directory, not a file to write.
        QTest::newRow("a folder") << QFileInfo(dataFile()).absolutePath();
    }

    void refusedTargets()
    {
        QFETCH(QString, target);
        const GradeFigures figures = typedFigures({{1, QStringLiteral("4"), QStringLiteral("3")}});
        QVERIFY(storeFigures(figures));
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        ExportPane pane(&document);
        // Bytes are taken before the attempt, so any write to the data file shows, even one that
        // would leave the same figures.
        const QByteArray before = fileBytes(dataFile());
        QVERIFY(!pane.saveTo(target));
        QVERIFY(!pane.message().isEmpty());
        // For the folder, fileName() is its last path component, so the message must name the
        // folder itself.
        QVERIFY(pane.message().contains(QFileInfo(target).fileName()));
        QCOMPARE(fileBytes(dataFile()), before);
        QCOMPARE(fileFigures(), figures);
    }
};

int main(int argc, char *argv[])
{
    // The tests run under a QApplication because the pane is a widget.
    return runWithPrivateDataHome<TestExportPane, QApplication>(argc, argv);
}

#include "tst_exportpane.moc"
