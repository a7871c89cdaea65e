// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradefigures.h"
#include "store/graderecord.h"

#include <QtTest>

using namespace velmora;

// Qt Test runs each private slot below as one test; a slot whose name ends in _data fills a table
// of rows, and the slot of the same name without it runs once per row, so
// accessorsReachTheirFields runs nine times.
class tst_GradeFigures : public QObject
{
    Q_OBJECT

private slots:
    void accessorsReachTheirFields_data();
    void accessorsReachTheirFields();
    void textsKeepTheirTableOrder();
    void unknownNamesAreRefused();
    void onlyACompleteRecordIsTaken();
    void differingFieldsAreListedInTableOrder();
    void blanksAreNotEmpty();
};

// Every field gets a text of its own (its name), so an accessor that reached
// the wrong field shows at once.
static GradeFigures namedFigures()
{
    GradeFigures figures;
    // fieldNames() gives the fields in table order, so the texts set here line up one to one with
    // that list.
    for (const QString &field : GradeRecord::fieldNames())
        figures.setText(field, field);
    return figures;
}

void tst_GradeFigures::accessorsReachTheirFields_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("field");
    // Each field holds its own name, so each row's expected text is simply the field the accessor
    // should reach; the last two rows lie past the ranges and expect the empty text.
    const GradeFigures f = namedFigures();
    QTest::newRow("term 1 points") << f.termPoints(1) << "quartergpa1";
    QTest::newRow("term 10 hours") << f.termHours(10) << "quarterhours10";
    QTest::newRow("total points") << f.totalPoints() << "quartergpa11";
    QTest::newRow("total hours") << f.totalHours() << "quarterhours11";
    QTest::newRow("class 1 of term 1") << f.classGrade(1, 1) << "firstquartergpa1";
    // Arguments are term first, then class: classHours(3, 6) is class 6 of the third term, so
    // swapping them would read "sixthquarterhours3" and the row would fail.
    QTest::newRow("hours of class 6 of term 3") << f.classHours(3, 6) << "thirdquarterhours6";
    QTest::newRow("class 4 of term 10") << f.classGrade(10, 4) << "tenthquartergpa4";
    QTest::newRow("no term 12") << f.termPoints(12) << "";
    QTest::newRow("no class 7") << f.classGrade(2, 7) << "";
}

void tst_GradeFigures::accessorsReachTheirFields()
{
    QFETCH(QString, read);
    QFETCH(QString, field);
    QCOMPARE(read, field);
}

void tst_GradeFigures::textsKeepTheirTableOrder()
{
    const GradeFigures figures = namedFigures();
    // texts() must list the texts in the order of fieldNames(), and indexOf must invert that
    // order: the field at position i maps back to i for every position up to FieldCount.
    QCOMPARE(figures.texts(), GradeRecord::fieldNames());
    for (int i = 0; i < GradeRecord::FieldCount; ++i)
        QCOMPARE(GradeRecord::indexOf(GradeRecord::fieldNames().at(i)), i);
}

void tst_GradeFigures::unknownNamesAreRefused()
{
    GradeFigures figures;
    // Names are matched exactly. A main-field number past 11 and the right name in capitals are
    // both refused, and a refused setText leaves the value empty.
    QVERIFY(!figures.setText(QStringLiteral("quartergpa12"), QStringLiteral("1")));
    QVERIFY(!figures.setText(QStringLiteral("QUARTERGPA1"), QStringLiteral("1")));
    QVERIFY(figures.isEmpty());
    // An unknown name reads as the null QString and has index -1; SQLite's rowid gets no special
    // treatment here.
    QCOMPARE(figures.text(QStringLiteral("rowid")), QString());
    QCOMPARE(GradeRecord::indexOf(QStringLiteral("rowid")), -1);
}

void tst_GradeFigures::onlyACompleteRecordIsTaken()
{
    // fromTexts takes a list only when it has exactly FieldCount entries: 142 copies of one text
    // are taken, 141 after removeLast are refused, and 143 after two are appended are refused too.
    QStringList texts(GradeRecord::FieldCount, QStringLiteral("3.5"));
    const auto figures = GradeFigures::fromTexts(texts);
    QVERIFY(figures.has_value());
    QCOMPARE(figures->classHours(7, 2), QStringLiteral("3.5"));
    texts.removeLast();
    QVERIFY(!GradeFigures::fromTexts(texts).has_value());
    texts << QStringLiteral("1") << QStringLiteral("2");
    QVERIFY(!GradeFigures::fromTexts(texts).has_value());
}

void tst_GradeFigures::differingFieldsAreListedInTableOrder()
{
    GradeFigures before;
    GradeFigures after = before;
    QVERIFY(after.differingFields(before).isEmpty());
    // quartergpa2 is column 1 and secondquarterhours3 is column 42 (22 main fields, 12 for the
    // first term, 6 grades, then class 3), so the list comes back in that order although the
    // fields were set the other way round.
    after.setText(QStringLiteral("secondquarterhours3"), QStringLiteral("4"));
    after.setText(QStringLiteral("quartergpa2"), QStringLiteral("12.5"));
    QCOMPARE(after.differingFields(before),
             QStringList({QStringLiteral("quartergpa2"), QStringLiteral("secondquarterhours3")}));
    QVERIFY(after != before);
}

void tst_GradeFigures::blanksAreNotEmpty()
{
    GradeFigures figures;
    QVERIFY(figures.isEmpty());
    // A single blank is enough to make the value non-empty: isEmpty turns false once any field
    // holds a text of any characters.
    figures.setText(QStringLiteral("quarterhours5"), QStringLiteral(" "));
    QVERIFY(!figures.isEmpty());
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object, which these plain
// value types do not need.
QTEST_APPLESS_MAIN(tst_GradeFigures)
#include "tst_gradefigures.moc"
