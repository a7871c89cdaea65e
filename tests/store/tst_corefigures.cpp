// SPDX-License-Identifier: GPL-3.0-or-later
// The core without a window: figures loaded from a file by GradeStore and
// worked out by the plain rules. This program links velmora_store and
// velmora_calc only (and Qt Core, SQLite, and Qt SQL and Test for the
// test's own connection).
#include "calc/calcrules.h"
#include "calc/numbertext.h"
#include "figuresfixtures.h"
#include "store/gradefigures.h"
#include "store/gradestore.h"
#include "storefixture.h"

#include <QTest>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(velmora::testing::ShownResult)

namespace {

// Stores the fixture's fields as another program would, through a
// connection of the test's own.
bool storeFixture(const FiguresFixture &fixture)
{
    makeStoreFile();
    PlainConnection plain;
    for (auto it = fixture.fields.cbegin(); it != fixture.fields.cend(); ++it) {
        if (!plain.setField(it.key(), it.value()).isEmpty())
            return false;
    }
    return plain.recordCount() == 1;
}

FiguresFixture fixtureNamed(const QString &name)
{
    for (const FiguresFixture &fixture : figuresFixtures()) {
        if (name == QLatin1String(fixture.name))
            return fixture;
    }
    return {};
}

} // namespace

class tst_CoreFigures : public QObject
{
    Q_OBJECT
private slots:
    void loadsWhatWasStored();
    void rulesWorkOutTheLoadedFigures_data();
    void rulesWorkOutTheLoadedFigures();
};

// Every fixture comes back from the file as stored, every other field empty.
void tst_CoreFigures::loadsWhatWasStored()
{
    for (const FiguresFixture &fixture : figuresFixtures()) {
        DataHome home;
        QVERIFY2(storeFixture(fixture), fixture.name);
        GradeStore store;
        QVERIFY(openDataFile(store, GradeStore::Access::ReadOnly));
        const StoreResult<GradeStore::Loaded> loaded = store.load(firstRecord(store));
        QVERIFY(loaded);
        const GradeFigures &figures = loaded.value.figures;
        GradeFigures expected;
        for (auto it = fixture.fields.cbegin(); it != fixture.fields.cend(); ++it)
            QVERIFY(expected.setText(it.key(), it.value()));
        QVERIFY2(figures == expected, qPrintable(figures.differingFields(expected).join(u',')));
    }
}

void tst_CoreFigures::rulesWorkOutTheLoadedFigures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("term");   // 0: the cumulative run of the main screen
    QTest::addColumn<ShownResult>("expected");

    using O = CalcOutcome;
    const auto row = [](const char *fixture, int term, ShownResult expected) {
        QTest::addRow("%s, %s", fixture, term ? qPrintable(QStringLiteral("term %1").arg(term)) : "cumulative")
            << QString::fromLatin1(fixture) << term << expected;
    };
    // The ratio is shown to 15 significant digits.
    row("full", 1, {"66", "18", "3.66666666666667", O::Done});
    row("full", 2, {"63", "18", "3.5", O::Done});
    row("full", 10, {"63", "18", "3.5", O::Done});
    row("full", 0, {"633", "180", "3.51666666666667", O::Done});
    // Rows 1 and 2 of term 1 count; term 2 is empty, so only term 1 adds up.
    row("gaps", 1, {"21", "6", "3.5", O::Done});
    row("gaps", 3, {"4", "2", "2", O::Done});
    row("gaps", 7, {"", "", "", O::InputMessage});
    row("gaps", 0, {"21", "6", "3.5", O::Done});
    // Nothing is written when a counted text is no number.
    row("a text that is no number", 1, {"12", "3", "", O::Failed});
    row("a text that is no number", 2, {"12", "4", "3", O::Done});
    row("a text that is no number", 0, {"", "", "", O::Failed});
    // Both totals are written, the ratio is not.
    row("hours of zero", 1, {"0", "0", "", O::Failed});
    row("hours of zero", 2, {"12", "3", "4", O::Done});
    row("hours of zero", 0, {"0", "0", "", O::Failed});
    row("comma separator", 1, {"22,5", "6", "3,75", O::Done});
    row("comma separator", 2, {"24", "8", "3", O::Done});
    row("comma separator", 0, {"46,5", "14", "3,32142857142857", O::Done});
}

void tst_CoreFigures::rulesWorkOutTheLoadedFigures()
{
    QFETCH(QString, fixture);
    QFETCH(int, term);
    QFETCH(ShownResult, expected);
    DataHome home;
    const FiguresFixture stored = fixtureNamed(fixture);
    QVERIFY(storeFixture(stored));

    GradeStore store;
    QVERIFY(openDataFile(store));
    const StoreResult<GradeStore::Loaded> loaded = store.load(firstRecord(store));
    QVERIFY(loaded);
    const GradeFigures &figures = loaded.value.figures;
    const NumberText numbers(stored.separator);
    const ShownResult shown = term ? termResult(figures, term, numbers) : cumulativeResult(figures, numbers);
    QCOMPARE(shown.points, expected.points);
    QCOMPARE(shown.hours, expected.hours);
    QCOMPARE(shown.gpa, expected.gpa);
    QCOMPARE(shown.outcome, expected.outcome);
}

QTEST_GUILESS_MAIN(tst_CoreFigures)
#include "tst_corefigures.moc"
