// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/graderecord.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace velmora;

// Tests the 142 figures fields: their naming rule, the order of the table's columns, the name
// builders and their ranges, the ordinal words, and each field's words for the user.
class tst_GradeRecord : public QObject
{
    Q_OBJECT

private slots:
    void hasOneHundredFortyTwoDistinctFields();
    void everyNameFollowsTheRule();
    void namedFields_data();
    void namedFields();
    void tableOrder_data();
    void tableOrder();
    void ordinals_data();
    void ordinals();
    void outOfRangeGivesNoName_data();
    void outOfRangeGivesNoName();
    void notFields_data();
    void notFields();
    void fieldsInTheUsersWords_data();
    void fieldsInTheUsersWords();
    void everyFieldHasWordsOfItsOwn();
};

void tst_GradeRecord::hasOneHundredFortyTwoDistinctFields()
{
    // All 142 names must differ, which a set of the same size proves, and isField must accept each
    // one.
    const QStringList &names = GradeRecord::fieldNames();
    QCOMPARE(names.size(), 142);
    QCOMPARE(GradeRecord::FieldCount, 142);
    const QSet<QString> distinct(names.cbegin(), names.cend());
    QCOMPARE(distinct.size(), 142);
    for (const QString &name : names)
        QVERIFY2(GradeRecord::isField(name), qPrintable(name));
}

// Main fields: quartergpaN / quarterhoursN for N = 1..11. Class fields: the
// ordinal word of the term, the stem and the class 1..6. Nothing else.
void tst_GradeRecord::everyNameFollowsTheRule()
{
    // Anchors at both ends stop a prefix or suffix, such as a trailing blank, from matching.
    // ([1-9]|1[01]) allows 1 to 11: the ten terms and the totals.
    static const QRegularExpression mainField(QStringLiteral("^quarter(gpa|hours)([1-9]|1[01])$"));
    static const QRegularExpression classField(QStringLiteral(
        "^(first|second|third|fourth|fifth|sixth|seventh|eighth|ninth|tenth)quarter(gpa|hours)[1-6]$"));
    int mainCount = 0;
    int classCount = 0;
    for (const QString &name : GradeRecord::fieldNames()) {
        if (mainField.match(name).hasMatch())
            ++mainCount;
        else if (classField.match(name).hasMatch())
            ++classCount;
        else
            QFAIL(qPrintable(QStringLiteral("\"%1\" follows no rule").arg(name)));
    }
    // 11 numbers times 2 stems give 22 main fields, and 10 ordinals times 2 stems times 6 classes
    // give 120 class fields: 142 together.
    QCOMPARE(mainCount, 22);
    QCOMPARE(classCount, 120);
}

void tst_GradeRecord::namedFields_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("expected");

    QTest::newRow("term 1 points") << GradeRecord::termPointsField(1) << "quartergpa1";
    QTest::newRow("term 10 hours") << GradeRecord::termHoursField(10) << "quarterhours10";
    // TotalsIndex gives the totals main-field number 11, one past the ten terms.
    QTest::newRow("total points") << GradeRecord::termPointsField(GradeRecord::TotalsIndex) << "quartergpa11";
    QTest::newRow("total hours") << GradeRecord::termHoursField(GradeRecord::TotalsIndex) << "quarterhours11";
    QTest::newRow("first term, class 1 grade") << GradeRecord::classGradeField(1, 1) << "firstquartergpa1";
    QTest::newRow("fourth term, class 3 hours") << GradeRecord::classHoursField(4, 3) << "fourthquarterhours3";
    // The ordinal word and the stem are joined in lower case all through the name, so the hours
    // stem gets no capital after "fifth".
    QTest::newRow("fifth term hours keep lower case") << GradeRecord::classHoursField(5, 2) << "fifthquarterhours2";
    QTest::newRow("eighth term, class 6 grade") << GradeRecord::classGradeField(8, 6) << "eighthquartergpa6";
    QTest::newRow("tenth term, class 6 hours") << GradeRecord::classHoursField(10, 6) << "tenthquarterhours6";
}

void tst_GradeRecord::namedFields()
{
    QFETCH(QString, made);
    QFETCH(QString, expected);
    QCOMPARE(made, expected);
    // Each built name is also checked with isField, so a builder cannot produce a well-formed name
    // that the table lacks.
    QVERIFY(GradeRecord::isField(made));
}

void tst_GradeRecord::tableOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");

    // Columns run: points 1..11 at 0 to 10, hours 1..11 at 11 to 21, then for each term six grades
    // and then six hours. Grade k of term t sits at 22 + 12(t - 1) + (k - 1), and its hours six
    // columns later. For example, the tenth term's class 6 hours is at 22 + 108 + 6 + 5 = 141, the
    // last column.
    QTest::newRow("first column") << 0 << "quartergpa1";
    QTest::newRow("total points after the ten terms") << 10 << "quartergpa11";
    QTest::newRow("hours follow the points") << 11 << "quarterhours1";
    QTest::newRow("last main field") << 21 << "quarterhours11";
    QTest::newRow("first class field") << 22 << "firstquartergpa1";
    QTest::newRow("a term's hours follow its grades") << 28 << "firstquarterhours1";
    QTest::newRow("second term follows the first") << 34 << "secondquartergpa1";
    QTest::newRow("last column") << 141 << "tenthquarterhours6";
}

void tst_GradeRecord::tableOrder()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(GradeRecord::fieldNames().at(column), name);
}

void tst_GradeRecord::ordinals_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<QString>("word");

    // Index term - 1 maps term numbers 1..10 onto this array.
    const char *words[] = {"first", "second", "third", "fourth", "fifth",
                           "sixth", "seventh", "eighth", "ninth", "tenth"};
    for (int term = 1; term <= 10; ++term)
        QTest::addRow("term %d", term) << term << QString::fromLatin1(words[term - 1]);
}

void tst_GradeRecord::ordinals()
{
    QFETCH(int, term);
    QFETCH(QString, word);
    QCOMPARE(GradeRecord::ordinal(term), word);
}

void tst_GradeRecord::outOfRangeGivesNoName_data()
{
    QTest::addColumn<QString>("made");

    // Builders and ordinal give the empty text, never a name, when a main-field number falls
    // outside 1..11, a term outside 1..10 or a class outside 1..6.
    QTest::newRow("term points 0") << GradeRecord::termPointsField(0);
    QTest::newRow("term hours 12") << GradeRecord::termHoursField(12);
    QTest::newRow("class grade of term 0") << GradeRecord::classGradeField(0, 1);
    QTest::newRow("class grade of term 11") << GradeRecord::classGradeField(11, 1);
    QTest::newRow("class hours of class 0") << GradeRecord::classHoursField(1, 0);
    QTest::newRow("class hours of class 7") << GradeRecord::classHoursField(1, 7);
    QTest::newRow("ordinal 0") << GradeRecord::ordinal(0);
    QTest::newRow("ordinal 11") << GradeRecord::ordinal(11);
}

void tst_GradeRecord::outOfRangeGivesNoName()
{
    QFETCH(QString, made);
    QVERIFY2(made.isEmpty(), qPrintable(made));
}

void tst_GradeRecord::notFields_data()
{
    QTest::addColumn<QString>("name");

    // isField matches exactly: no case folding, no trimming, nothing past the ranges, and no name
    // from another naming scheme.
    QTest::newRow("empty") << "";
    QTest::newRow("capital letter") << "Quartergpa1";
    QTest::newRow("twelfth main field") << "quartergpa12";
    QTest::newRow("main field 0") << "quarterhours0";
    QTest::newRow("class 7") << "firstquartergpa7";
    QTest::newRow("capitalised ordinal") << "Fourthquarterhours3";
    QTest::newRow("eleventh term") << "eleventhquartergpa1";
    QTest::newRow("box name") << "FourthText8";
    QTest::newRow("trailing blank") << "quartergpa1 ";
}

void tst_GradeRecord::notFields()
{
    QFETCH(QString, name);
    QVERIFY(!GradeRecord::isField(name));
}

void tst_GradeRecord::fieldsInTheUsersWords_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("words");

    // Main fields 1 to 10 read as a term's points or hours, and 11 reads as the totals. Class
    // fields name the class, then the term. A name that is no field is quoted as given.
    QTest::newRow("term points") << "quartergpa5" << "the points of term 5";
    QTest::newRow("term 10 hours") << "quarterhours10" << "the hours of term 10";
    QTest::newRow("total points") << "quartergpa11" << "the total points";
    QTest::newRow("total hours") << "quarterhours11" << "the total hours";
    QTest::newRow("class grade") << "thirdquartergpa2" << "the grade of class 2 of term 3";
    QTest::newRow("class hours of term 10") << "tenthquarterhours6" << "the hours of class 6 of term 10";
    QTest::newRow("not a field") << "quartergpa12" << "\"quartergpa12\"";
}

void tst_GradeRecord::fieldsInTheUsersWords()
{
    QFETCH(QString, field);
    QFETCH(QString, words);
    QCOMPARE(GradeRecord::describe(field), words);
}

void tst_GradeRecord::everyFieldHasWordsOfItsOwn()
{
    QSet<QString> seen;
    for (const QString &field : GradeRecord::fieldNames()) {
        const QString words = GradeRecord::describe(field);
        // Every description begins with "the ". All 142 go into a set whose size must equal
        // FieldCount, so no two fields share words and a message always tells which field it
        // means.
        QVERIFY2(words.startsWith(QStringLiteral("the ")), qPrintable(field + QStringLiteral(": ") + words));
        seen.insert(words);
    }
    QCOMPARE(seen.size(), GradeRecord::FieldCount);
}

QTEST_APPLESS_MAIN(tst_GradeRecord)
#include "tst_graderecord.moc"
