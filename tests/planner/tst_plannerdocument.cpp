// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's document on a real data file, with another program (a
// store of its own, as Velmora's screens write) changing the file under it.
#include "datahome.h"
#include "planner/plannerdocument.h"
#include "plannerfixtures.h"
#include "recordfile.h"
#include "report/planneredit.h"
#include "store/gradestore.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Another program (a store of its own, as Velmora's screens write)
// storing `fields`.
void otherProgramStores(const QHash<QString, QString> &fields)
{
    QVERIFY(changeFields(fields));
}

} // namespace

class TestPlannerDocument : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(dataFile());
        otherProgramStores({{QStringLiteral("firstquartergpa1"), QStringLiteral("4")},
                            {QStringLiteral("firstquarterhours1"), QStringLiteral("3")}});
    }

    // An edit stores what the screens would, and undo and redo put back
    // each side byte for byte.
    void editThenUndoAndRedo()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        const GradeFigures before = fileFigures();
        QVERIFY(document.setClassTexts(1, 2, {QStringLiteral("3.67"), QStringLiteral("4")}));
        const GradeFigures expected =
            applyClassTexts(before, 1, 2, {QStringLiteral("3.67"), QStringLiteral("4")}, document.numbers());
        QCOMPARE(fileFigures(), expected);
        QCOMPARE(document.figures(), expected);
        QVERIFY(expected.termPoints(1) != before.termPoints(1));   // the term was worked out

        document.undoStack()->undo();
        QCOMPARE(fileFigures(), before);
        document.undoStack()->redo();
        QCOMPARE(fileFigures(), expected);
    }

    // Another program stored a figure the planner had not read yet.
    void clashes_data()
    {
        QTest::addColumn<QString>("otherField");
        QTest::addColumn<bool>("keepMine");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("storedGrade");

        // The same class's grade: asked; each answer keeps what it says.
        QTest::newRow("same grade, keep mine") << "firstquartergpa2" << true << true << "3";
        QTest::newRow("same grade, keep theirs") << "firstquartergpa2" << false << true << "2";
        // Another term's figure: nothing to ask; both stand.
        QTest::newRow("another term") << "secondquartergpa1" << true << false << "3";
    }

    void clashes()
    {
        QFETCH(QString, otherField);
        QFETCH(bool, keepMine);
        QFETCH(bool, asked);
        QFETCH(QString, storedGrade);

        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        QList<PlannerDocument::Clash> seen;
        document.setAskClash([&](const QList<PlannerDocument::Clash> &clashes) {
            seen = clashes;
            return keepMine;
        });
        // Stored while the planner had no moment to read it.
        otherProgramStores({{otherField, QStringLiteral("2")}});
        QVERIFY(document.setClassTexts(1, 2, {QStringLiteral("3"), QStringLiteral("3")}));

        QCOMPARE(!seen.isEmpty(), asked);
        if (asked) {
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen.first().field, otherField);
            QCOMPARE(seen.first().shown, QString());
            QCOMPARE(seen.first().inFile, QStringLiteral("2"));
            QCOMPARE(seen.first().mine, QStringLiteral("3"));
        }
        const GradeFigures stored = fileFigures();
        QCOMPARE(stored.text(QStringLiteral("firstquartergpa2")), storedGrade);
        // Whatever was kept, the term and the totals are the screens' for it.
        QCOMPARE(stored, applyClassTexts(stored, 1, 2, {storedGrade, QStringLiteral("3")}, document.numbers()));
        if (otherField == QLatin1String("secondquartergpa1"))
            QCOMPARE(stored.text(otherField), QStringLiteral("2"));
    }

    // Undo after another program changed the same text asks too; keeping
    // theirs leaves the file as the other program stored it.
    void undoAsksOnClash()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        QVERIFY(document.setClassTexts(1, 1, {QStringLiteral("2"), QStringLiteral("3")}));
        int asked = 0;
        document.setAskClash([&](const QList<PlannerDocument::Clash> &) {
            ++asked;
            return false;
        });
        otherProgramStores({{QStringLiteral("firstquartergpa1"), QStringLiteral("1")}});
        document.undoStack()->undo();
        QCOMPARE(asked, 1);
        QCOMPARE(fileFigures().text(QStringLiteral("firstquartergpa1")), QStringLiteral("1"));
    }

    // A figure stored by another program appears without a keystroke.
    void watchesTheFile()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        QSignalSpy changed(&document, &PlannerDocument::figuresChanged);
        otherProgramStores({{QStringLiteral("thirdquartergpa1"), QStringLiteral("3.33")}});
        QTRY_COMPARE(document.figures().text(QStringLiteral("thirdquartergpa1")), QStringLiteral("3.33"));
        QVERIFY(changed.count() >= 1);
    }

    // Names are written beside the figures, undone as one step, and a file
    // without names gets none until one is typed.
    void names()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        QVERIFY(document.names().isEmpty());
        QVERIFY(!RecordFile().db().tables().contains(QStringLiteral("Names")));

        QVERIFY(document.setName(GradeNames::termNameField(1), QStringLiteral("Fall 2026")));
        QVERIFY(document.setName(QStringLiteral("student"), QStringLiteral("Ada Lovelace")));
        GradeStore store;
        QVERIFY(store.open(dataFile(), GradeStore::Access::ReadOnly).ok());
        QCOMPARE(store.loadNames().value.termName(1), QStringLiteral("Fall 2026"));
        QCOMPARE(store.loadNames().value.student(), QStringLiteral("Ada Lovelace"));

        document.undoStack()->undo();
        QCOMPARE(store.loadNames().value.student(), QString());
        QCOMPARE(store.loadNames().value.termName(1), QStringLiteral("Fall 2026"));
        // The figures were never touched.
        QCOMPARE(fileFigures().text(QStringLiteral("firstquartergpa1")), QStringLiteral("4"));
    }

    // A school's own letters kept with the names; a scale that does not
    // read falls back to the grade scale screen's.
    void letters()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        QCOMPARE(document.letters().toText(), LetterScale::standard().toText());
        QVERIFY(document.setName(QStringLiteral("letterscale"), QStringLiteral("H=4.00\nP=2.00\nF=0.00")));
        QCOMPARE(document.letters().pointsFor(QStringLiteral("h")), std::optional<QString>(QStringLiteral("4.00")));
        QVERIFY(document.setName(QStringLiteral("letterscale"), QStringLiteral("nonsense")));
        QCOMPARE(document.letters().toText(), LetterScale::standard().toText());
    }

    // A file that cannot be opened is said in plain words, not a crash.
    void unopenableFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("not-a-database.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("this is no database, only text that a user saved by mistake\n");
        file.close();
        PlannerDocument document(path);
        QSignalSpy failed(&document, &PlannerDocument::failed);
        QVERIFY(!document.open());
        QCOMPARE(failed.count(), 1);
        QVERIFY(document.error().contains(path));
        QVERIFY(!document.setClassTexts(1, 1, {QStringLiteral("4"), QStringLiteral("3")}));
    }
};

int main(int argc, char *argv[])
{
    return runWithPrivateDataHome<TestPlannerDocument, QApplication>(argc, argv);
}

#include "tst_plannerdocument.moc"
