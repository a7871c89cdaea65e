// SPDX-License-Identifier: GPL-3.0-or-later
// The names value: its fields from one rule, each accessor on its own field,
// and nothing outside the ten terms and six classes.

#include "store/gradenames.h"
#include "store/graderecord.h"

#include <QSet>
#include <QtTest>

#include <functional>

using namespace velmora;

// Tests the names value: its 74 fields and their fixed order, that none of them shares a name with
// a figures field, one setter and getter per field, and the ranges outside which nothing is kept.
class tst_GradeNames : public QObject
{
    Q_OBJECT

private slots:
    void fieldsAreTheTablesColumnsInOrder();
    void fieldsNeverMeetTheFigures();
    void eachAccessorHasItsOwnField_data();
    void eachAccessorHasItsOwnField();
    void outsideTheTermsAndClassesNothingIsKept();
    void differingFieldsAndEmptiness();
    void describeSaysWhatAFieldHolds_data();
    void describeSaysWhatAFieldHolds();
};

void tst_GradeNames::fieldsAreTheTablesColumnsInOrder()
{
    // Field order is fixed: student, school and student ID at 0 to 2, term names 1 to 10 at 3 to
    // 12, then six class names per term from 13. Class k of term t therefore sits at 13 + 6(t - 1)
    // + (k - 1), so class 6 of term 10 is at 13 + 54 + 5 = 72, and the letter scale closes the
    // list at 73, 74 fields in all.
    const QStringList &fields = GradeNames::fields();
    QCOMPARE(fields.size(), GradeNames::FieldCount);
    QCOMPARE(fields.size(), 74);
    QCOMPARE(fields.mid(0, 4), (QStringList{"student", "school", "studentid", "termname1"}));
    QCOMPARE(fields.at(12), QStringLiteral("termname10"));
    QCOMPARE(fields.mid(13, 7), (QStringList{"term1class1", "term1class2", "term1class3", "term1class4",
                                             "term1class5", "term1class6", "term2class1"}));
    QCOMPARE(fields.at(72), QStringLiteral("term10class6"));
    QCOMPARE(fields.last(), QStringLiteral("letterscale"));
    // indexOf inverts that order for every field, and it is case-exact, so "Student" has no index.
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(GradeNames::indexOf(fields.at(i)), i);
    QCOMPARE(GradeNames::indexOf(QStringLiteral("Student")), -1);   // names are exact
    QCOMPARE(GradeNames::termNameField(4), QStringLiteral("termname4"));
    QCOMPARE(GradeNames::classNameField(10, 6), QStringLiteral("term10class6"));
}

// SQLite's column names and an import's keys are one namespace with the
// figures' fields, in any letter case.
void tst_GradeNames::fieldsNeverMeetTheFigures()
{
    // Both sets are folded to lower case because SQLite column names and import keys match without
    // regard to case. A names field that collides with a figures field, or with another names
    // field, fails and prints its own name.
    QSet<QString> seen;
    for (const QString &field : GradeRecord::fieldNames())
        seen.insert(field.toLower());
    for (const QString &field : GradeNames::fields()) {
        QVERIFY2(!seen.contains(field.toLower()), qPrintable(field));
        seen.insert(field.toLower());
        // rowid is kept out as well, since SQLite also uses that name for a row's key.
        QVERIFY(field.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0);
    }
    // The 142 figures fields plus the 74 names fields give 216 lower-case entries only if no name
    // was shared.
    QCOMPARE(seen.size(), GradeRecord::FieldCount + GradeNames::FieldCount);
}

using Setter = std::function<void(GradeNames &, const QString &)>;
using Getter = std::function<QString(const GradeNames &)>;
// Q_DECLARE_METATYPE lets QTest::addColumn hold the two std::function types, so each data row
// carries its own setter and getter.
Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Getter)

void tst_GradeNames::eachAccessorHasItsOwnField_data()
{
    QTest::addColumn<Setter>("set");
    QTest::addColumn<Getter>("get");
    QTest::addColumn<QString>("field");

    // The four single fields get one row each. The loop below adds, for each of terms 1, 7 and 10,
    // one term-name row and three class rows, which makes 16 rows in all.
    QTest::newRow("student") << Setter([](GradeNames &n, const QString &t) { n.setStudent(t); })
                             << Getter([](const GradeNames &n) { return n.student(); }) << "student";
    QTest::newRow("school") << Setter([](GradeNames &n, const QString &t) { n.setSchool(t); })
                            << Getter([](const GradeNames &n) { return n.school(); }) << "school";
    QTest::newRow("student ID") << Setter([](GradeNames &n, const QString &t) { n.setStudentId(t); })
                                << Getter([](const GradeNames &n) { return n.studentId(); }) << "studentid";
    QTest::newRow("letter scale") << Setter([](GradeNames &n, const QString &t) { n.setLetterScale(t); })
                                  << Getter([](const GradeNames &n) { return n.letterScale(); }) << "letterscale";
    // Terms 1 and 10 and classes 1 and 6 are the ends of their ranges; term 7 and class 4 stand
    // for the middle.
    for (const int term : {1, 7, 10}) {
        // The lambdas capture term and k by value, so each row keeps its own numbers after the
        // loop moves on.
        QTest::addRow("term %d", term)
            << Setter([term](GradeNames &n, const QString &t) { n.setTermName(term, t); })
            << Getter([term](const GradeNames &n) { return n.termName(term); })
            << QStringLiteral("termname%1").arg(term);
        for (const int k : {1, 4, 6}) {
            QTest::addRow("class %d of term %d", k, term)
                << Setter([term, k](GradeNames &n, const QString &t) { n.setClassName(term, k, t); })
                << Getter([term, k](const GradeNames &n) { return n.className(term, k); })
                << QStringLiteral("term%1class%2").arg(term).arg(k);
        }
    }
}

// A setter writes its field and no other; the text comes back as typed,
// blanks and line breaks kept, by the accessor and by the field's name.
void tst_GradeNames::eachAccessorHasItsOwnField()
{
    QFETCH(Setter, set);
    QFETCH(Getter, get);
    QFETCH(QString, field);
    // The typed text starts and ends with a blank and holds a line break, so a setter that trimmed
    // text or handled lines would show here.
    const QString typed = QStringLiteral(" Calculus I\nA=4.00 ");
    GradeNames names;
    set(names, typed);
    QCOMPARE(get(names), typed);
    QCOMPARE(names.text(field), typed);
    // Compared with an empty value, exactly one field differs. This shows the setter wrote its own
    // field and no other.
    QCOMPARE(names.differingFields(GradeNames()), QStringList{field});

    // The same text set through setText and the field's name must give an equal value, so the
    // named setter and the generic one agree on the field.
    GradeNames byField;
    QVERIFY(byField.setText(field, typed));
    QCOMPARE(byField, names);
    QCOMPARE(get(byField), typed);
}

void tst_GradeNames::outsideTheTermsAndClassesNothingIsKept()
{
    GradeNames names;
    // Terms 0 and 11 and classes 0 and 7 lie outside 1..10 and 1..6. Each of these calls must be
    // ignored, leaving the value empty.
    names.setTermName(0, QStringLiteral("x"));
    names.setTermName(11, QStringLiteral("x"));
    names.setClassName(1, 0, QStringLiteral("x"));
    names.setClassName(1, 7, QStringLiteral("x"));
    names.setClassName(11, 1, QStringLiteral("x"));
    QVERIFY(names.isEmpty());
    QCOMPARE(names.termName(11), QString());
    QCOMPARE(names.className(0, 1), QString());
    // Outside the ranges the field-name builders give the empty text, not a made-up name.
    QVERIFY(GradeNames::termNameField(0).isEmpty());
    QVERIFY(GradeNames::classNameField(3, 7).isEmpty());
    // A figures field name and a class of term 11 are both unknown here, so setText refuses them.
    QVERIFY(!names.setText(QStringLiteral("quartergpa1"), QStringLiteral("x")));
    QVERIFY(!names.setText(QStringLiteral("term11class1"), QStringLiteral("x")));
    QVERIFY(names.isEmpty());
    // QStringList(n) holds n empty texts. One short of FieldCount is refused, and exactly
    // FieldCount is taken.
    QVERIFY(!GradeNames::fromTexts(QStringList(GradeNames::FieldCount - 1)));
    QVERIFY(GradeNames::fromTexts(QStringList(GradeNames::FieldCount)));
}

void tst_GradeNames::differingFieldsAndEmptiness()
{
    GradeNames a;
    QVERIFY(a.isEmpty());
    a.setClassName(2, 3, QStringLiteral(" "));   // a blank is a name
    QVERIFY(!a.isEmpty());
    GradeNames b;
    b.setStudent(QStringLiteral("Ada"));
    b.setClassName(2, 3, QStringLiteral(" "));
    b.setLetterScale(QStringLiteral("A=4"));
    // The shared blank class name is equal on both sides and drops out. Student (index 0) and
    // letterscale (index 73) differ and are listed in field order, and the list is the same from
    // either side.
    QCOMPARE(a.differingFields(b), (QStringList{"student", "letterscale"}));
    QCOMPARE(b.differingFields(a), (QStringList{"student", "letterscale"}));
    QVERIFY(a != b);
    // texts() and fromTexts make a round trip: a value rebuilt from its own texts compares equal.
    const std::optional<GradeNames> copy = GradeNames::fromTexts(b.texts());
    QVERIFY(copy);
    QCOMPARE(*copy, b);
}

void tst_GradeNames::describeSaysWhatAFieldHolds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("words");
    // describe turns each field into the words a user reads in messages. A name that is no field
    // comes back as given, in double quotes.
    QTest::newRow("student") << "student" << "the student's name";
    QTest::newRow("school") << "school" << "the school";
    QTest::newRow("ID") << "studentid" << "the student ID";
    QTest::newRow("term 1") << "termname1" << "the name of term 1";
    QTest::newRow("term 10") << "termname10" << "the name of term 10";
    QTest::newRow("first class") << "term1class1" << "the name of class 1 of term 1";
    QTest::newRow("a middle class") << "term3class2" << "the name of class 2 of term 3";
    QTest::newRow("last class") << "term10class6" << "the name of class 6 of term 10";
    QTest::newRow("letter scale") << "letterscale" << "the letter scale";
    QTest::newRow("unknown") << "nickname" << "\"nickname\"";
}

void tst_GradeNames::describeSaysWhatAFieldHolds()
{
    QFETCH(QString, field);
    QFETCH(QString, words);
    QCOMPARE(GradeNames::describe(field), words);
}

// QTEST_GUILESS_MAIN creates a core application, without a GUI, before it runs the tests.
QTEST_GUILESS_MAIN(tst_GradeNames)
#include "tst_gradenames.moc"
