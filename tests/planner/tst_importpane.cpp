// SPDX-License-Identifier: GPL-3.0-or-later
// The Import pane on a real data file: the list of changes as
// `import --dry-run` prints it, the import after its snapshot, the
// importer's refusals, and the refusal while Velmora is open on the file.
#include "datahome.h"
#include "plannerfixtures.h"
#include "planner/importpane.h"
#include "planner/plannerdocument.h"
#include "report/figuresexchange.h"
#include "report/figuresreport.h"
#include "report/figurestable.h"
#include "store/graderecord.h"
#include "store/replacement.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

using namespace velmora;
using namespace velmora::testing;

// Lets ExchangeFormat be a data column for listThenImport.
Q_DECLARE_METATYPE(velmora::ExchangeFormat)

namespace {

// Two terms, which init stores before every test.
GradeFigures current()
{
    return typedFigures({{1, QStringLiteral("4"), QStringLiteral("3")}, {2, QStringLiteral("3"), QStringLiteral("3")}});
}

// The current figures with one grade changed and nothing worked out again:
// one field to change.
GradeFigures incoming()
{
    // Only firstquartergpa1 differs from current(), going from "4" to "3.67", so the expected
    // change list has exactly one line.
    GradeFigures figures = current();
    figures.setText(QStringLiteral("firstquartergpa1"), QStringLiteral("3.67"));
    return figures;
}

// The expected line for that field has two spaces, the field's description from
// GradeRecord::describe and the field name in brackets. Then come the old and new texts in curly
// quotes joined by "->", and a newline.
const QString oneChange = QStringLiteral("  %1 (firstquartergpa1): \u201C4\u201D -> \u201C3.67\u201D\n")
                              .arg(GradeRecord::describe(QStringLiteral("firstquartergpa1")));

// Returns an empty string when the file cannot be opened or is only partly written, instead of a
// path to a short file.
QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &data)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    return path;
}

// Reads the figures of each snapshot in the order Snapshots::list gives. A snapshot that
// Replacement::readFigures cannot read is left out.
QList<GradeFigures> snapshotFigures()
{
    QList<GradeFigures> all;
    for (const Snapshots::Snapshot &snapshot : Snapshots(dataFile()).list()) {
        GradeFigures figures;
        QString error;
        if (Replacement::readFigures(snapshot.path, &figures, &error))
            all.append(figures);
    }
    return all;
}

} // namespace

class TestImportPane : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        removeDataFile();
        QVERIFY(storeFigures(current()));
    }

    // The list first, nothing written; then the import, after a snapshot
    // of the figures it replaced.
    void listThenImport_data()
    {
        QTest::addColumn<ExchangeFormat>("format");
        QTest::newRow("csv") << ExchangeFormat::Csv;
        QTest::newRow("json") << ExchangeFormat::Json;
    }

    void listThenImport()
    {
        QFETCH(ExchangeFormat, format);
        QTemporaryDir folder;
        // The input file is made by exportFigures from incoming(), so the import reads what the
        // exporter writes in that format.
        const QString path = writeFile(folder, QStringLiteral("figures"), exportFigures(incoming(), format).data);
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        ImportPane pane(&document);
        auto *replace = pane.findChild<QPushButton *>(QStringLiteral("importReplaceButton"));
        // Before any file is read there is nothing to import, so the replace button is disabled.
        QVERIFY(!replace->isEnabled());

        // importFrom only reads the file and lists the changes. The checks below show the data
        // file untouched and no snapshot taken.
        QVERIFY2(pane.importFrom(path), qPrintable(pane.message()));
        QCOMPARE(pane.changesShown(), QStringLiteral("1 field would change:\n") + oneChange);
        QVERIFY(replace->isEnabled());
        QCOMPARE(fileFigures(), current());
        QVERIFY(Snapshots(dataFile()).list().isEmpty());

        // The one snapshot must hold current(), the figures the import replaced.
        QVERIFY2(pane.replaceFigures(), qPrintable(pane.message()));
        QCOMPARE(fileFigures(), incoming());
        QCOMPARE(document.figures(), incoming());
        QCOMPARE(snapshotFigures(), QList<GradeFigures>{current()});
        // After the import, the heading turns from "would change" to "changed" above the same
        // line.
        QCOMPARE(pane.changesShown(), QStringLiteral("1 field changed:\n") + oneChange);
        QVERIFY(!replace->isEnabled());
        // Done once: a second press imports nothing more.
        QVERIFY(!pane.replaceFigures());
        QCOMPARE(Snapshots(dataFile()).list().size(), 1);
    }

    // A file the importer refuses: its refusal in plain words, nothing
    // offered, nothing changed.
    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("said");

        // Cutting at the last occurrence of the field name drops that field and everything after
        // it.
        QByteArray missingField = exportFigures(incoming(), ExchangeFormat::Csv).data;
        missingField.truncate(missingField.lastIndexOf("firstquartergpa1"));
        // An empty said means only the general form of the message is checked.
        QTest::newRow("cut short") << missingField << QString();
        QTest::newRow("not UTF-8") << QByteArray("field,text\nfirstquartergpa1,\xff\xfe\n") << QString();
        QTest::newRow("JSON broken") << QByteArray("{\"firstquartergpa1\": ") << QString();
        // A table export fed back to the importer, whose message must contain
        // figuresTableRefusal().
        QTest::newRow("the spreadsheet table")
            << exportTable(FiguresReport::build(incoming(), QLatin1Char('.'))).data << figuresTableRefusal();
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void refusedFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, said);
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("bad.csv"), data);
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        ImportPane pane(&document);

        QVERIFY(!pane.importFrom(path));
        // The expected error comes from calling the importer directly with the format guessFormat
        // picks, so the pane must use the importer's own words.
        const ImportResult refused = importFigures(data, guessFormat(data));
        QVERIFY(!refused.error.isEmpty());
        // The message is path, colon, error, then ". Nothing was changed.". When the error already
        // ends with a full stop, the replace folds the double stop, so "bad.. Nothing" becomes
        // "bad. Nothing".
        QCOMPARE(pane.message(), QStringLiteral("%1: %2. Nothing was changed.").arg(path, refused.error)
                                     .replace(QStringLiteral(".. Nothing"), QStringLiteral(". Nothing")));
        if (!said.isEmpty())
            QVERIFY(pane.message().contains(said));
        // After a refusal nothing is listed, replace stays disabled and unusable, and neither the
        // file nor the snapshots change.
        QVERIFY(pane.changesShown().isEmpty());
        QVERIFY(!pane.findChild<QPushButton *>(QStringLiteral("importReplaceButton"))->isEnabled());
        QVERIFY(!pane.replaceFigures());
        QCOMPARE(fileFigures(), current());
        QVERIFY(Snapshots(dataFile()).list().isEmpty());
    }

    void notAFile()
    {
        QTemporaryDir folder;
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        ImportPane pane(&document);
        // A folder path is refused with its own message rather than an importer error.
        QVERIFY(!pane.importFrom(folder.path()));
        QCOMPARE(pane.message(), QStringLiteral("%1 is not a file. Nothing was changed.").arg(folder.path()));
    }

    // While another program holds the lock as Velmora does, the list is
    // shown but the import is refused with the reason; once it has closed,
    // it is offered again.
    void refusedWhileVelmoraIsOpen()
    {
        QTemporaryDir folder;
        const QString path =
            writeFile(folder, QStringLiteral("figures.csv"), exportFigures(incoming(), ExchangeFormat::Csv).data);
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        ImportPane pane(&document);
        auto *replace = pane.findChild<QPushButton *>(QStringLiteral("importReplaceButton"));
        const QString reason = QStringLiteral("Velmora is open on this file; close it to import figures.");

        // Holds the data file's lock as Velmora does, until release().
        VelmoraStandIn velmora;
        QVERIFY2(velmora.holds(), qPrintable(velmora.said()));
        // Listing still works while the lock is held; only the import is refused.
        QVERIFY(pane.importFrom(path));
        QCOMPARE(pane.changesShown(), QStringLiteral("1 field would change:\n") + oneChange);
        // The button may turn disabled only after the pane sees the lock, so the test waits up to
        // 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!replace->isEnabled(), 5000);
        QCOMPARE(pane.message(), reason);
        // The reason is also the button's accessible description, so a screen reader says why it
        // is disabled.
        QCOMPARE(replace->accessibleDescription(), reason);
        QVERIFY(!pane.replaceFigures());
        QCOMPARE(fileFigures(), current());
        QVERIFY(Snapshots(dataFile()).list().isEmpty());

        velmora.release();
        // After release the pane re-enables the button within 5 seconds, and its message is no
        // longer the reason.
        QTRY_VERIFY_WITH_TIMEOUT(replace->isEnabled(), 5000);
        QVERIFY(pane.message() != reason);
        QVERIFY(pane.replaceFigures());
        QCOMPARE(fileFigures(), incoming());
    }

    // A figure stored by another program after the list was made: nothing
    // is replaced unseen; the list is made again and shows it.
    void changedSinceTheList()
    {
        QTemporaryDir folder;
        const QString path =
            writeFile(folder, QStringLiteral("figures.json"), exportFigures(incoming(), ExchangeFormat::Json).data);
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        ImportPane pane(&document);
        QVERIFY(pane.importFrom(path));

        // meanwhile sets thirdquartergpa1, which incoming() leaves empty. The list made again
        // therefore has two fields: firstquartergpa1, and this one going from "2" to "".
        GradeFigures meanwhile = current();
        meanwhile.setText(QStringLiteral("thirdquartergpa1"), QStringLiteral("2"));
        QVERIFY(storeFigures(meanwhile));
        // Refused because the stored figures are no longer those the list was made from. meanwhile
        // stays in the file, and the list is made again.
        QVERIFY(!pane.replaceFigures());
        QVERIFY(pane.message().startsWith(QStringLiteral("Your figures changed since this list was made")));
        QCOMPARE(fileFigures(), meanwhile);
        QVERIFY(pane.changesShown().startsWith(QStringLiteral("2 fields would change:\n")));
        QVERIFY(pane.changesShown().contains(QStringLiteral("(thirdquartergpa1): \u201C2\u201D -> \u201C\u201D")));

        // The second call imports against the list made again. Its snapshot holds meanwhile, the
        // figures just replaced.
        QVERIFY(pane.replaceFigures());
        QCOMPARE(fileFigures(), incoming());
        QCOMPARE(snapshotFigures(), QList<GradeFigures>{meanwhile});
    }
};

int main(int argc, char *argv[])
{
    return runWithPrivateDataHome<TestImportPane, QApplication>(argc, argv);
}

#include "tst_importpane.moc"
