// SPDX-License-Identifier: GPL-3.0-or-later
// The History pane on a real data file and its snapshots: what it lists,
// putting one back, and the refusal while Velmora is open on the file.
#include "datahome.h"
#include "plannerfixtures.h"
#include "planner/historypane.h"
#include "planner/plannerdocument.h"
#include "store/gradenames.h"
#include "store/replacement.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <type_traits>

using namespace velmora;
using namespace velmora::testing;

namespace {

// Whether the store keeps why a snapshot was taken; snapshots without it
// are listed as "reason not kept".
template <typename S, typename = void>
struct KeepsReason : std::false_type {};
template <typename S>
struct KeepsReason<S, std::void_t<decltype(std::declval<S>().reason)>> : std::true_type {};

QString expectedReason(const QString &kept)
{
    return KeepsReason<Snapshots::Snapshot>::value ? kept : QStringLiteral("reason not kept");
}

// Three terms, by hand: 4.00 x 3 = 12, 3.00 x 3 = 9, 2.00 x 4 = 8;
// 29 points over 10 hours, a cumulative G.P.A of 2.90.
GradeFigures threeTerms()
{
    return typedFigures({{1, QStringLiteral("4.00"), QStringLiteral("3")},
                         {2, QStringLiteral("3.00"), QStringLiteral("3")},
                         {3, QStringLiteral("2.00"), QStringLiteral("4")}});
}

GradeFigures oneTerm()
{
    return typedFigures({{1, QStringLiteral("4.00"), QStringLiteral("3")}});
}

// Clear All as Velmora's main screen does it: a snapshot, then every figure
// emptied.
void clearAll()
{
    Replacement replacement(dataFile(), Replacement::Step::ClearAll, [](const QString &) { return false; });
    const auto outcome = replacement.run([] {
        GradeStore store;
        return store.open(dataFile()).ok() && store.clearRecords().ok();
    });
    QCOMPARE(outcome, Replacement::Outcome::Replaced);
}

// An import as velmora-figures makes it: a snapshot, then the figures.
void importFigures(const GradeFigures &incoming)
{
    GradeStore store;
    QVERIFY(store.open(dataFile()).ok());
    const qint64 id = store.recordIds().value.value(0);
    const GradeFigures current = store.load(id).value.figures;
    QCOMPARE(Replacement(dataFile(), Replacement::Step::Import).replaceFigures(store, id, current, incoming),
             Replacement::Outcome::Replaced);
}

QStringList rowTexts(QTreeWidget *list, int row)
{
    QTreeWidgetItem *item = list->topLevelItem(row);
    if (!item)
        return {};
    return {item->text(1), item->text(2)};
}

} // namespace

class TestHistoryPane : public QObject
{
    Q_OBJECT

private slots:
    // Figures typed, Clear All, then an import of one term.
    void init()
    {
        removeDataFile();
        QVERIFY(storeFigures(threeTerms()));
        clearAll();
        importFigures(oneTerm());
        QCOMPARE(fileFigures(), oneTerm());
    }

    // Newest first: why each was taken and what it holds, by hand.
    void listsSnapshots()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        HistoryPane pane(&document);
        auto *list = pane.findChild<QTreeWidget *>(QStringLiteral("snapshotList"));
        QVERIFY(list);
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(pane.listedPaths(), [] {
            QStringList paths;
            for (const Snapshots::Snapshot &snapshot : Snapshots(dataFile()).list())
                paths.append(snapshot.path);
            return paths;
        }());
        QCOMPARE(rowTexts(list, 0), (QStringList{expectedReason(QStringLiteral("before an import")),
                                                 QStringLiteral("0 terms with figures, cumulative G.P.A none")}));
        QCOMPARE(rowTexts(list, 1), (QStringList{expectedReason(QStringLiteral("before Clear All")),
                                                 QStringLiteral("3 terms with figures, cumulative G.P.A 2.90")}));
        // The moment, in the locale's words, not the file name's UTC.
        const QDateTime taken = Snapshots(dataFile()).list().first().taken;
        QCOMPARE(list->topLevelItem(0)->text(0), QLocale().toString(taken.toLocalTime(), QLocale::ShortFormat));
        QVERIFY(pane.findChild<QPushButton *>(QStringLiteral("putBackButton"))->isEnabled());
    }

    // The answer to the question decides; a yes puts back every figure of
    // the snapshot and keeps those it replaced as the newest snapshot.
    void putBack_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes: put back") << true;
        QTest::newRow("no: nothing changes") << false;
    }

    void putBack()
    {
        QFETCH(bool, yes);
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        HistoryPane pane(&document);
        QString asked;
        pane.setConfirm([&](const QString &question) {
            asked = question;
            return yes;
        });
        const QString beforeClearAll = pane.listedPaths().value(1);
        QCOMPARE(pane.putBack(beforeClearAll), yes);
        QVERIFY(asked.contains(QStringLiteral("3 terms with figures, cumulative G.P.A 2.90")));

        // What happened stays said: the planner's own moment of the lock
        // is not taken for Velmora opening and closing.
        const QString said = pane.message();
        QVERIFY2(said.startsWith(yes ? QStringLiteral("Put back the figures of the snapshot taken ")
                                     : QStringLiteral("Nothing was put back.")),
                 qPrintable(said));
        QTest::qWait(1500);
        QCOMPARE(pane.message(), said);

        const GradeFigures expected = yes ? threeTerms() : oneTerm();
        QCOMPARE(fileFigures(), expected);
        QCOMPARE(document.figures(), expected);
        QCOMPARE(pane.listedPaths().size(), yes ? 3 : 2);
        if (yes) {
            // The figures replaced are the newest snapshot, and can come back.
            auto *list = pane.findChild<QTreeWidget *>(QStringLiteral("snapshotList"));
            QCOMPARE(rowTexts(list, 0), (QStringList{expectedReason(QStringLiteral("before a restore")),
                                                     QStringLiteral("1 term with figures, cumulative G.P.A 4.00")}));
            QVERIFY(pane.putBack(pane.listedPaths().first()));
            QCOMPARE(fileFigures(), oneTerm());
        }
    }

    // While another program holds the lock as Velmora does, nothing is
    // asked or changed and the pane says why; once it has closed, putting
    // back is offered again.
    void refusedWhileVelmoraIsOpen()
    {
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        HistoryPane pane(&document);
        bool asked = false;
        pane.setConfirm([&](const QString &) { return asked = true; });
        auto *button = pane.findChild<QPushButton *>(QStringLiteral("putBackButton"));
        const QString reason = QStringLiteral("Velmora is open on this file; close it to put figures back.");

        VelmoraStandIn velmora;
        QVERIFY2(velmora.holds(), qPrintable(velmora.said()));
        QVERIFY(!pane.putBack(pane.listedPaths().value(1)));
        QVERIFY(!asked);
        QCOMPARE(pane.message(), reason);
        QCOMPARE(fileFigures(), oneTerm());
        QCOMPARE(pane.listedPaths().size(), 2);
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->accessibleDescription(), reason);

        velmora.release();
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 5000);
        QVERIFY(pane.message() != reason);
        QVERIFY(pane.putBack(pane.listedPaths().value(1)));
        QCOMPARE(fileFigures(), threeTerms());
    }

    // The names kept with the figures come back with them: the student's
    // name of the snapshot's moment, in the file and in the planner.
    void putBackBringsNamesBack()
    {
        const auto storeStudent = [](const QString &student) {
            GradeStore store;
            if (!store.open(dataFile()).ok())
                return false;
            const GradeNames read = store.loadNames().value;
            GradeNames edited = read;
            edited.setStudent(student);
            return store.saveNames(read, edited).ok();
        };
        QVERIFY(storeStudent(QStringLiteral("Ada Lovelace")));
        Replacement replacement(dataFile(), Replacement::Step::Import);
        QCOMPARE(replacement.run([&] { return storeStudent(QStringLiteral("Grace Hopper")); }),
                 Replacement::Outcome::Replaced);

        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        QCOMPARE(document.names().student(), QStringLiteral("Grace Hopper"));
        HistoryPane pane(&document);
        pane.setConfirm([](const QString &) { return true; });
        QVERIFY(pane.putBack(pane.listedPaths().first()));
        GradeStore store;
        QVERIFY(store.open(dataFile(), GradeStore::Access::ReadOnly).ok());
        QCOMPARE(store.loadNames().value.student(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(document.names().student(), QStringLiteral("Ada Lovelace"));
        QCOMPARE(fileFigures(), oneTerm());
    }

    // A snapshot that cannot be read is listed with why, and not offered.
    void unreadableSnapshot()
    {
        const QString path = Snapshots(dataFile()).list().first().path;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a database\n");
        file.close();
        PlannerDocument document(dataFile());
        QVERIFY(document.open());
        HistoryPane pane(&document);
        pane.setConfirm([](const QString &) { return true; });
        auto *list = pane.findChild<QTreeWidget *>(QStringLiteral("snapshotList"));
        QVERIFY(list->topLevelItem(0)->text(2).startsWith(QStringLiteral("cannot be read: ")));
        QVERIFY(!pane.putBack(path));
        QVERIFY(pane.message().startsWith(QStringLiteral("Nothing was put back: ")));
        QCOMPARE(fileFigures(), oneTerm());
    }
};

int main(int argc, char *argv[])
{
    return runWithPrivateDataHome<TestHistoryPane, QApplication>(argc, argv);
}

#include "tst_historypane.moc"
