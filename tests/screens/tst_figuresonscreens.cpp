// SPDX-License-Identifier: GPL-3.0-or-later
// The rules without a screen against the real screens: for each file of
// figuresfixtures.h, what calculateTerm() and calculateCumulative() make of
// the figures GradeStore loads is what every term screen and the main screen
// show after their Update button, box for box.
#include "figuresfixtures.h"
#include "guifixture.h"
#include "screensession.h"
#include "store/gradestore.h"
#include "termnames.h"
#include "ui/screenfile.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace velmora;
using namespace velmora::testing;

class tst_FiguresOnScreens : public QObject, private ScreenSession
{
    Q_OBJECT

    QLocale m_locale;

    // Returns a text naming the missing box instead of failing, so an absent box shows up as a
    // QCOMPARE mismatch that names it rather than as a null dereference.
    QString mainText(const char *name) const
    {
        const auto *box = screen(ScreenId::Main)->control<QLineEdit>(QLatin1String(name));
        return box ? box->text() : QStringLiteral("<no box %1>").arg(QLatin1String(name));
    }
    // Term boxes are found by the name termControlName() builds from the term and a base such as
    // "Text7", searched under the term screen's client widget.
    QString termText(int term, const char *base) const
    {
        const auto *box = screen(termScreen(term))->client()->findChild<QLineEdit *>(
            termControlName(term, QLatin1String(base)));
        return box ? box->text() : QStringLiteral("<no box %1>").arg(QLatin1String(base));
    }
    // settle() after the click lets the button's work finish before the caller reads any box or
    // message.
    void pressOn(ScreenWindow *window, const QString &name)
    {
        auto *button = window->client()->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // Shown and rule results are compared as text. A message is expected exactly when the rules'
    // outcome is not Done, and none is expected when it is.
    static void compareShown(const ShownResult &shown, const ShownResult &rules, bool messageSeen)
    {
        QCOMPARE(shown.points, rules.points);
        QCOMPARE(shown.hours, rules.hours);
        QCOMPARE(shown.gpa, rules.gpa);
        QCOMPARE(messageSeen, rules.outcome != CalcOutcome::Done);
    }

private slots:
    void init() { beginCase(); }
    void cleanup()
    {
        endCase();
        QLocale::setDefault(m_locale);
    }

    // Each row carries only the fixture's index, and the test function looks the fixture up again
    // by it.
    void screensShowWhatTheRulesGive_data()
    {
        QTest::addColumn<int>("fixture");
        const QList<FiguresFixture> fixtures = figuresFixtures();
        for (int i = 0; i < fixtures.size(); ++i)
            QTest::newRow(fixtures.at(i).name) << i;
    }

    void screensShowWhatTheRulesGive()
    {
        QFETCH(int, fixture);
        const FiguresFixture stored = figuresFixtures().at(fixture);
        // A comma separator selects the German locale and any other selects US English, so the
        // screens parse and print the fixture's numbers with its separator. cleanup() restores the
        // locale this object held when it was built.
        QLocale::setDefault(stored.separator == QLatin1Char(',') ? QLocale(QLocale::German, QLocale::Germany)
                                                                  : QLocale(QLocale::English, QLocale::UnitedStates));
        restartWith(stored.fields);

        // The figures are read back through GradeStore from the same file the screens use. This
        // means the rules are applied to what was actually stored, not to the fixture's raw
        // fields.
        GradeStore store;
        QVERIFY(store.open(ScreenFile::path(), GradeStore::Access::ReadOnly));
        const StoreResult<QList<qint64>> ids = store.recordIds();
        QVERIFY(ids && !ids.value.isEmpty());
        const StoreResult<GradeStore::Loaded> loaded = store.load(ids.value.first());
        QVERIFY(loaded);
        const GradeFigures figures = loaded.value.figures;
        store.close();
        const NumberText numbers(stored.separator);

        pressOn(screen(ScreenId::Main), QStringLiteral("Command2"));
        compareShown({mainText("Text11"), mainText("Text22"), mainText("Text23")},
                     cumulativeResult(figures, numbers), !m_messages->seen().isEmpty());
        // Clearing the seen messages ensures each later comparison counts only the messages its
        // own Update raised.
        m_messages->clear();

        // Each term is opened from the main screen's menu. Pressing Command1 must then leave only
        // Main loaded before the next term is opened.
        for (int term = 1; term <= 10; ++term) {
            auto *entry = screen(ScreenId::Main)->findChild<QAction *>(termMenuEntry(term));
            QVERIFY2(entry, qPrintable(termMenuEntry(term)));
            entry->trigger();
            settle();
            QVERIFY(screen(termScreen(term)));
            pressOn(screen(termScreen(term)), termControlName(term, QStringLiteral("Command2")));
            const ShownResult shown{termText(term, "Text7"), termText(term, "Text14"), termText(term, "Text15")};
            const ShownResult rules = termResult(figures, term, numbers);
            compareShown(shown, rules, !m_messages->seen().isEmpty());
            m_messages->clear();
            pressOn(screen(termScreen(term)), termControlName(term, QStringLiteral("Command1")));
            QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        }
    }
};

VELMORA_GUI_TEST_MAIN(tst_FiguresOnScreens)
#include "tst_figuresonscreens.moc"
