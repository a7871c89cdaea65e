// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into the real screens against applyClassTexts/applyTermTexts: for
// each typing, the term screen's boxes filled, "Update", "Main Menu", the
// main screen's "Update Cumulative G.P.A" and "Exit" store a record; the
// same typing given to applyClassTexts on the same starting record, stored
// with GradeStore::save into a copy of the starting file, must leave that
// copy's record the same, byte for byte and type for type.
#include "guifixture.h"
#include "recordfile.h"
#include "report/figuresreport.h"
#include "report/planneredit.h"
#include "screensession.h"
#include "store/gradestore.h"
#include "store/graderecord.h"
#include "termnames.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace velmora;
using namespace velmora::testing;

using Fields = QHash<QString, QString>;

namespace {

// Short names for the record's field names: class k's grade and hours in a term, and a term's
// points and hours; totalPoints and totalHours are the same two fields taken at
// GradeRecord::TotalsIndex.
QString grade(int term, int k) { return GradeRecord::classGradeField(term, k); }
QString hours(int term, int k) { return GradeRecord::classHoursField(term, k); }
QString points(int term) { return GradeRecord::termPointsField(term); }
QString termHours(int term) { return GradeRecord::termHoursField(term); }
const QString totalPoints = GradeRecord::termPointsField(GradeRecord::TotalsIndex);
const QString totalHours = GradeRecord::termHoursField(GradeRecord::TotalsIndex);

// One typed class row: row is the class number 1 to 6, grade goes into box Text<row> and hours
// into box Text<row+7>.
struct Typed
{
    int row;
    QString grade;
    QString hours;
};
using Typing = QList<Typed>;

// A record with two first-term classes, grades 4 and 3 at 3 hours each, whose term and total
// fields agree with them: 4*3 + 3*3 = 21 points and 3 + 3 = 6 hours.
Fields termOne()
{
    return {{grade(1, 1), "4"}, {hours(1, 1), "3"}, {grade(1, 2), "3"}, {hours(1, 2), "3"},
            {points(1), "21"},  {termHours(1), "6"}, {totalPoints, "21"}, {totalHours, "6"}};
}

// Every field of the first record as its storage type and bytes: a NULL, a
// text and a number holding the same characters all differ here.
QStringList storedBytes(const QString &path)
{
    // Each selected column pairs a field's storage type with the hex of its bytes, so a field
    // stored as text and one stored as a number give different strings.
    RecordFile file(path);
    QStringList columns;
    for (const QString &field : GradeRecord::fieldNames())
        columns << QStringLiteral("typeof(\"%1\") || ':' || hex(\"%1\")").arg(field);
    // Only the first row by rowid of the "GPA" table is read; an empty table gives an empty list,
    // which the size check after the comparison catches.
    QSqlQuery q(QStringLiteral("SELECT %1 FROM \"GPA\" ORDER BY rowid LIMIT 1").arg(columns.join(", ")), file.db());
    QStringList bytes;
    if (q.next()) {
        // Column i belongs to fieldNames().at(i), because the columns were built in that same
        // order.
        for (int i = 0; i < columns.size(); ++i)
            bytes << GradeRecord::fieldNames().at(i) + QLatin1Char('=') + q.value(i).toString();
    }
    return bytes;
}

} // namespace

// Lets a data column hold a Typing list.
Q_DECLARE_METATYPE(Typing)

class tst_PlannerEditOnScreens : public QObject, private ScreenSession
{
    Q_OBJECT

    QLocale m_locale;
    // Holds the planner's copies of the data file; the directory and whatever is left in it go
    // when the test object is destroyed.
    QTemporaryDir m_copies;

    // Null while the term screen is not loaded, which press then reports.
    ScreenWindow *termWindow(int term) const { return m_nav->screen(termScreen(term)); }
    // Box names differ from term to term, so the base name goes through termControlName for the
    // given term.
    QLineEdit *termBox(int term, const QString &base) const
    {
        return termWindow(term)->client()->findChild<QLineEdit *>(termControlName(term, base));
    }
    // Clicks the named button and settles, so any deferred unloading has run before the next step
    // looks at the screens.
    void press(ScreenWindow *window, const QString &name)
    {
        QVERIFY(window);
        auto *button = window->client()->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

private slots:
    // QLocale's default constructor took a copy of the default locale when the test object was
    // built, so cleanup puts back whatever each row changed.
    void init() { beginCase(); }
    void cleanup()
    {
        endCase();
        QLocale::setDefault(m_locale);
    }

    void plannerStoresWhatTheScreensStore_data();
    void plannerStoresWhatTheScreensStore();
};

void tst_PlannerEditOnScreens::plannerStoresWhatTheScreensStore_data()
{
    // comma selects a German locale, so ',' is the decimal separator; otherwise US English with
    // '.'.
    QTest::addColumn<bool>("comma");
    QTest::addColumn<Fields>("stored");
    QTest::addColumn<int>("term");
    QTest::addColumn<Typing>("typing");   // one row: applyClassTexts; six rows: applyTermTexts

    QTest::newRow("first class of an empty file") << false << Fields{} << 1 << Typing{{1, "4", "3"}};
    // A third class added below the two classes of termOne.
    QTest::newRow("a third class") << false << termOne() << 1 << Typing{{3, "2.5", "4"}};
    // Term 2 and term 3 carry only their term sums, with no class fields behind them.
    Fields threeTerms = termOne();
    threeTerms.insert({{points(2), "8"}, {termHours(2), "4"}, {points(3), "9.5"}, {termHours(3), "3"}});
    // Term 4's hours boxes carry a capitalised name.
    QTest::newRow("term 4 joins three terms") << false << threeTerms << 4 << Typing{{2, "3.33", "3"}};
    QTest::newRow("term 4's first class") << false << threeTerms << 4 << Typing{{1, "3.67", "4"}};
    QTest::newRow("a class of term 10") << false << termOne() << 10 << Typing{{1, "3.67", "3"}};
    QTest::newRow("the second term joins the totals") << false << termOne() << 2 << Typing{{1, "2", "4"}};
    QTest::newRow("typed as it is stored") << false << termOne() << 1 << Typing{{2, "3", "3"}};
    QTest::newRow("written differently, counted alike") << false << termOne() << 1 << Typing{{2, "3.00", "3"}};
    QTest::newRow("blanks around a number") << false << termOne() << 1 << Typing{{2, " 3 ", "3"}};
    QTest::newRow("a grade emptied") << false << termOne() << 1 << Typing{{1, "", "3"}};
    QTest::newRow("a text that is no number") << false << termOne() << 1 << Typing{{2, "A minus", "3"}};
    // Row 4 is typed while rows 3 to 6 are empty, which leaves row 3 as a gap.
    QTest::newRow("a gap row before the class") << false << termOne() << 1 << Typing{{4, "4", "3"}};
    // Classes 1 and 3 are stored with row 2 empty, and the term counts class 1 only (4*3 = 12
    // points over 3 hours); typing row 2 fills the gap.
    QTest::newRow("the gap closed")
        << false
        << Fields{{grade(1, 1), "4"}, {hours(1, 1), "3"}, {grade(1, 3), "2"}, {hours(1, 3), "2"},
                  {points(1), "12"}, {termHours(1), "3"}, {totalPoints, "12"}, {totalHours, "3"}}
        << 1 << Typing{{2, "3", "1"}};
    // Row 2 is typed into an empty file while row 1 stays blank.
    QTest::newRow("row 1 incomplete") << false << Fields{} << 1 << Typing{{2, "4", "3"}};
    // The totals of 99 disagree with the term's own 12 points over 3 hours.
    QTest::newRow("stale totals")
        << false
        << Fields{{grade(1, 1), "4"}, {hours(1, 1), "3"}, {points(1), "12"}, {termHours(1), "3"},
                  {totalPoints, "99"}, {totalHours, "99"}}
        << 1 << Typing{{1, "4", "3"}};
    // Term 1's points are not a number while the typing goes into term 2.
    QTest::newRow("a term's points no number") << false
        << Fields{{points(1), "x"}, {termHours(1), "3"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 2 << Typing{{1, "4", "1"}};
    QTest::newRow("comma separator") << true << Fields{} << 1 << Typing{{1, "2,5", "3"}};
    QTest::newRow("comma separator, a repeating GPA")
        << true << Fields{{grade(1, 1), "3,67"}, {hours(1, 1), "3"}} << 1 << Typing{{2, "2,33", "4"}};
    // A '.' typed while the locale's separator is ','.
    QTest::newRow("a point under a comma separator") << true << Fields{} << 1 << Typing{{1, "2.5", "3"}};
    QTest::newRow("hours of zero") << false << Fields{} << 1 << Typing{{1, "4", "0"}};
    // A grade of 1E30 over 1E10 hours gives a product of 1E40 points.
    QTest::newRow("points too large") << false << termOne() << 1 << Typing{{3, "1E30", "1E10"}};
    // The stored and the typed class each bring 3E38 hours, for a sum of 6E38.
    QTest::newRow("hours too large")
        << false << Fields{{grade(1, 1), "0"}, {hours(1, 1), "3E38"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 1 << Typing{{2, "0", "3E38"}};
    QTest::newRow("totals too large")
        << false << Fields{{points(1), "3E38"}, {termHours(1), "1"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 2 << Typing{{1, "3E38", "1"}};
    QTest::newRow("total hours too large")
        << false << Fields{{points(1), "0"}, {termHours(1), "3E38"}, {totalPoints, "5"}, {totalHours, "1"}}
        << 2 << Typing{{1, "0", "3E38"}};
    // The stored second grade is one character longer than FiguresReport::boxTextBound, a row the
    // final check skips.
    QTest::newRow("a stored text past the box bound")
        << false
        << Fields{{grade(1, 1), "4"}, {hours(1, 1), "3"}, {grade(1, 2), QString(FiguresReport::boxTextBound + 1, '4')},
                  {hours(1, 2), "3"}}
        << 1 << Typing{{3, "2", "2"}};
    // Six rows mean applyTermTexts; rows 3, 5 and 6 are typed blank.
    QTest::newRow("a whole term")
        << false << termOne() << 2
        << Typing{{1, "4", "3"}, {2, "3.5", "2"}, {3, "", ""}, {4, "2", "4"}, {5, "", ""}, {6, "", ""}};
    QTest::newRow("a whole term emptied")
        << false << termOne() << 1
        << Typing{{1, "", ""}, {2, "", ""}, {3, "", ""}, {4, "", ""}, {5, "", ""}, {6, "", ""}};
}

void tst_PlannerEditOnScreens::plannerStoresWhatTheScreensStore()
{
    QFETCH(bool, comma);
    QFETCH(Fields, stored);
    QFETCH(int, term);
    QFETCH(Typing, typing);
    // The size picks the planner function: one row for applyClassTexts, six for applyTermTexts.
    QVERIFY(typing.size() == 1 || typing.size() == 6);

    // The default locale is set before NumberText::forSystemLocale reads it, and the separator
    // check confirms the row's typing is read under the intended locale.
    QLocale::setDefault(comma ? QLocale(QLocale::German, QLocale::Germany)
                              : QLocale(QLocale::English, QLocale::UnitedStates));
    const NumberText numbers = NumberText::forSystemLocale();
    QCOMPARE(numbers.decimalSeparator(), comma ? QLatin1Char(',') : QLatin1Char('.'));

    // The starting record, and a copy of its file for the planner's side.
    stop();
    // The screens are stopped before the starting record is written, and the copy is taken from
    // the written file, so both sides begin from identical bytes.
    QVERIFY(RecordFile().setFields(stored));
    // The file is named by data tag so that no two rows share a copy.
    const QString plannerFile = m_copies.filePath(QStringLiteral("planner-%1.sqlite").arg(QTest::currentDataTag()));
    // QFile::copy does not overwrite, so a copy left behind by an earlier run is removed first.
    QFile::remove(plannerFile);
    QVERIFY(QFile::copy(dataFile(), plannerFile));
    start();

    // The screens: the term screen from the menu, the typing, Update, back
    // to the main screen, Update Cumulative G.P.A, and Exit, which unloads
    // the main screen with its write-back.
    trigger(termMenuEntry(term));
    QVERIFY(termWindow(term));
    // Row k's grade box is Text<k> and its hours box is Text<k+7>; row 2, for example, types into
    // Text2 and Text9.
    for (const Typed &t : typing) {
        type(termBox(term, QStringLiteral("Text%1").arg(t.row)), t.grade);
        type(termBox(term, QStringLiteral("Text%1").arg(t.row + 7)), t.hours);
    }
    // Command2 is "Update" and Command1 is "Main Menu".
    press(termWindow(term), termControlName(term, QStringLiteral("Command2")));
    press(termWindow(term), termControlName(term, QStringLiteral("Command1")));
    // After "Main Menu" only the main screen stays loaded.
    QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
    // On the main screen Command2 is "Update Cumulative G.P.A" and Command1 is "Exit".
    press(screen(ScreenId::Main), QStringLiteral("Command2"));
    press(screen(ScreenId::Main), QStringLiteral("Command1"));
    QVERIFY(!screen(ScreenId::Main));
    // The screens are stopped before the planner's side reads the files.
    stop();

    // The planner's side: the same typing on the record the file held.
    GradeStore store;
    QVERIFY(store.open(plannerFile));
    const StoreResult<QList<qint64>> ids = store.recordIds();
    // The copy must hold exactly the one record written at the start.
    QVERIFY(ids && ids.value.size() == 1);
    const StoreResult<GradeStore::Loaded> loaded = store.load(ids.value.first());
    QVERIFY(loaded);
    // save receives both the figures as loaded and the edited figures.
    const GradeFigures read = loaded.value.figures;
    GradeFigures edited;
    if (typing.size() == 1) {
        const Typed &t = typing.first();
        edited = applyClassTexts(read, term, t.row, {t.grade, t.hours}, numbers);
    } else {
        // Slot row-1 takes each typed row; with six rows typed, every slot is filled.
        std::array<ClassTexts, 6> rows;
        for (const Typed &t : typing)
            rows[t.row - 1] = {t.grade, t.hours};
        edited = applyTermTexts(read, term, rows, numbers);
    }
    QVERIFY(store.save(ids.value.first(), read, edited));
    store.close();

    // Both files are read the same way, and the size check also rules out an empty list from a
    // missing record.
    const QStringList byScreens = storedBytes(dataFile());
    const QStringList byPlanner = storedBytes(plannerFile);
    QCOMPARE(byScreens.size(), GradeRecord::fieldNames().size());
    QCOMPARE(byPlanner, byScreens);

    // The typing reached the file (a class typed where the box showed text).
    for (const Typed &t : typing) {
        // A grade longer than the box bound is skipped; any other row's grade must be stored
        // exactly as typed, blanks included, as in " 3 ".
        if (stored.value(grade(term, t.row)).size() <= FiguresReport::boxTextBound)
            QCOMPARE(RecordFile().field(grade(term, t.row)), t.grade);
    }
    // The copy is removed once the row passes; a row that fails leaves it for the temporary
    // directory to remove.
    QFile::remove(plannerFile);
}

VELMORA_GUI_TEST_MAIN(tst_PlannerEditOnScreens)
#include "tst_planneredit.moc"
