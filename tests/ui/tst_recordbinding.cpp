// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/graderecord.h"
#include "store/gradestore.h"
#include "ui/recordbinding.h"
#include "ui/screenfile.h"

#include "guifixture.h"
#include "screenfixture.h"
#include "store/storefixture.h"

#include <QSqlQuery>

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::testing;

using State = RecordBinding::State;

namespace {

// TotalPoints is the points field at GradeRecord::TotalsIndex, the same accessor as the term
// fields but used for the totals.
const QString Points1 = GradeRecord::termPointsField(1);
const QString Points5 = GradeRecord::termPointsField(5);
const QString Hours1 = GradeRecord::termHoursField(1);
const QString TotalPoints = GradeRecord::termPointsField(GradeRecord::TotalsIndex);

// A text of `length` characters that is not one character repeated, so that
// a cut or a shifted piece shows.
QString longText(int length)
{
    QString text;
    text.reserve(length);
    // Each step adds two characters: the digit i % 10, then a space when i is a multiple of 7 and
    // 'x' otherwise. The loop can overshoot by one character, which truncate removes. For example,
    // longText(5) builds "0 1x2x" and cuts it to "0 1x2".
    for (int i = 0; text.size() < length; ++i)
        text += QString::number(i % 10) + QLatin1Char(i % 7 ? 'x' : ' ');
    text.truncate(length);
    return text;
}

// The binding's own connection, for a test that must make it fail: the
// last one opened in the process.
sqlite3 *bindingConnection()
{
    // fullDiskKeepsTexts calls ConnectionWatch::start before its screen opens, so the last
    // connection recorded is the binding's.
    return ConnectionWatch::last();
}

QVariant pragma(sqlite3 *db, const QString &statement)
{
    sqlite3_stmt *query = nullptr;
    const QByteArray sql = (QStringLiteral("PRAGMA ") + statement).toUtf8();
    QVariant value;
    if (db && sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr) == SQLITE_OK
        && sqlite3_step(query) == SQLITE_ROW)
        value = qint64(sqlite3_column_int64(query, 0));
    sqlite3_finalize(query);
    return value;
}

} // namespace

// Slots whose names end in _data supply the rows for the test slot of the same name. Every slot
// runs between init and cleanup in its own DataHome.
class tst_RecordBinding : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openFillsBoxesFromTheFirstRecord();
    void firstStartShowsEmptyBoxes();
    void changesMarkABox_data();
    void changesMarkABox();
    void writeBackStoresOnlyChangedBoxes();
    void textsSurviveExactly_data();
    void textsSurviveExactly();
    void nextScreenReadsWhatTheLastOneWrote();
    void questionShowsInvisibleCharacters();

    void clearAllLeavesOneEmptyRecord_data();
    void clearAllLeavesOneEmptyRecord();
    void recordOperationsLeaveOneEmptyRecord();
    void typedAfterAddingGoesIntoTheNewRecord();
    void deleteMovesOntoAFollowingRecord();

    void changedElsewhereIsNotOverwrittenWithoutAsking_data();
    void changedElsewhereIsNotOverwrittenWithoutAsking();
    void keepTheFilesShowsEveryFigureTheFileChanged();
    void deletedFileGetsEveryBox();
    void replacedFileKeepsItsFigures_data();
    void replacedFileKeepsItsFigures();
    void clearAllWorksOnAReplacedFile();
    void tooLongFieldStaysInTheFile();
    void pasteBeyondTheBoundIsRefused_data();
    void pasteBeyondTheBoundIsRefused();

    void unusableFileKeepsTypedTexts_data();
    void unusableFileKeepsTypedTexts();
    void lockedAtOpenRecovers_data();
    void lockedAtOpenRecovers();
    void lockedAtWriteBackKeepsTexts();
    void readOnlyFileKeepsTexts();
    void fullDiskKeepsTexts();

    void twoProcessesWriteDifferentFields();

private:
    std::unique_ptr<DataHome> m_home;
};

void tst_RecordBinding::init()
{
    // Any warning that mentions QSqlDatabase fails the test. The 200 ms busy timeout makes the
    // lock tests fail quickly, and it is the "0.2 seconds" quoted in the expected messages.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QSqlDatabase")));
    GradeStore::setBusyTimeout(200);
    m_home = std::make_unique<DataHome>();
}

void tst_RecordBinding::cleanup()
{
    m_home.reset();
    GradeStore::setBusyTimeout(3000);
    // After each test, openOnDataFile must report nothing: the test's screens and connections must
    // leave the data file closed.
    QCOMPARE(openOnDataFile(), QStringList());
}

void tst_RecordBinding::openFillsBoxesFromTheFirstRecord()
{
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(Points1, QStringLiteral("87.5")), QString());
        QCOMPARE(plain.setField(Hours1, QStringLiteral("  25 ")), QString());
        // A QVariant of type QString with no value stores SQL NULL; the next line confirms that it
        // is stored as null.
        QCOMPARE(plain.setField(Points5, QVariant(QMetaType::fromType<QString>())), QString());
        QVERIFY(plain.field(Points5).isNull());
    }
    Screen screen({Points1, Hours1, Points5});
    // "left over" is put in the box before open, to show that open replaces it with an empty box
    // for the null field rather than leaving the old text.
    screen.box(Points5)->setText(QStringLiteral("left over"));

    QVERIFY2(screen.binding.open(), qPrintable(screen.binding.lastError()));
    QCOMPARE(screen.binding.state(), State::OnRecord);
    QCOMPARE(screen.binding.recordCount(), 1);
    QCOMPARE(screen.text(Points1), QStringLiteral("87.5"));
    QCOMPARE(screen.text(Hours1), QStringLiteral("  25 "));
    QCOMPARE(screen.text(Points5), QString());   // no value shows as an empty box
    for (QLineEdit *box : std::as_const(screen.boxes))
        QVERIFY2(!screen.binding.isChanged(box), qPrintable(box->objectName()));
    // QLineEdit's default maxLength is 32767. The binding raises it to INT_MAX, which is why a
    // 100,000-character text survives setText in textsSurviveExactly.
    QCOMPARE(screen.box(Points1)->maxLength(), INT_MAX);
}

void tst_RecordBinding::firstStartShowsEmptyBoxes()
{
    // No makeStoreFile is called here: there is no file at the start. Open must still succeed,
    // with empty boxes, and after close the file holds exactly one record.
    Screen screen(mainFields());
    QVERIFY2(screen.binding.open(), qPrintable(screen.binding.lastError()));
    QCOMPARE(screen.binding.state(), State::OnRecord);
    for (QLineEdit *box : std::as_const(screen.boxes))
        QCOMPARE(box->text(), QString());
    screen.binding.close();
    QCOMPARE(screen.binding.state(), State::Closed);

    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
}

void tst_RecordBinding::changesMarkABox_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("stored");

    // The typed row appends "23.5" after the stored "4.05", which gives "4.0523.5". The set row
    // replaces the text, and the emptied row clears it.
    QTest::newRow("typed") << "type" << "4.0523.5";
    QTest::newRow("set by a calculation") << "set" << "3.5";
    QTest::newRow("emptied") << "clear" << "";
}

void tst_RecordBinding::changesMarkABox()
{
    QFETCH(QString, how);
    QFETCH(QString, stored);
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(Points1, QStringLiteral("4.05")), QString());
    }
    Screen screen({Points1, Hours1});
    screen.window.show();
    QVERIFY(screen.binding.open());
    QLineEdit *box = screen.box(Points1);

    if (how == QLatin1String("type")) {
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, QStringLiteral("23.5"));
    } else if (how == QLatin1String("set")) {
        box->setText(QStringLiteral("3.5"));
    } else {
        box->clear();
    }
    QCOMPARE(box->text(), stored);
    QVERIFY(screen.binding.isChanged(box));
    QVERIFY(!screen.binding.isChanged(screen.box(Hours1)));

    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    QVERIFY(!screen.binding.isChanged(box));
    PlainConnection plain;
    const QVariant value = plain.field(Points1);
    // An emptied box is stored as an empty text, not as NULL.
    QVERIFY(!value.isNull());
    QCOMPARE(value.toString(), stored);
}

// A box that was not changed must not write the text it was filled with over
// what another program stored since.
void tst_RecordBinding::writeBackStoresOnlyChangedBoxes()
{
    makeStoreFile();
    {
        PlainConnection before;
        QCOMPARE(before.setField(Hours1, QStringLiteral("filled in")), QString());
    }
    // The screen reads "filled in". Then another program stores "written elsewhere" in Hours1.
    // Only Points1 and TotalPoints are typed into, so only they may be written back.
    Screen screen(mainFields());
    QVERIFY(screen.binding.open());
    QCOMPARE(screen.text(Hours1), QStringLiteral("filled in"));
    {
        PlainConnection other;
        QCOMPARE(other.setField(Hours1, QStringLiteral("written elsewhere")), QString());
    }
    screen.box(Points1)->setText(QStringLiteral("3.25"));
    screen.box(TotalPoints)->setText(QStringLiteral("ours"));

    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    PlainConnection plain;
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("3.25"));
    QCOMPARE(plain.field(TotalPoints).toString(), QStringLiteral("ours"));
    QCOMPARE(plain.field(Hours1).toString(), QStringLiteral("written elsewhere"));
    // The unchanged Hours1 box is not refreshed by the write-back; it keeps the text it was opened
    // with.
    QCOMPARE(screen.text(Hours1), QStringLiteral("filled in"));   // the box still shows what it was filled with

    // Nothing changed since: a second write-back stores nothing.
    QCOMPARE(plain.setField(Points1, QStringLiteral("changed again elsewhere")), QString());
    // After a write-back no box is marked as changed. The second call stores nothing, so the text
    // another program put in Points1 meanwhile stays.
    QVERIFY(screen.binding.writeBack());
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("changed again elsewhere"));
}

void tst_RecordBinding::textsSurviveExactly_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("trailing zero") << "3.50";
    QTest::newRow("leading zero") << "045";
    QTest::newRow("comma separator") << "3,75";
    QTest::newRow("blanks around") << "  4 ";
    QTest::newRow("only blanks") << "   ";
    QTest::newRow("not a number") << "A minus";
    QTest::newRow("exponent") << "1E+30";
    QTest::newRow("single quotes") << "O'Brien's '";
    QTest::newRow("double quotes") << "\"4.0\"";
    // The statement and placeholder rows hold SQL syntax and parameter markers, which must arrive
    // in the file as plain text.
    QTest::newRow("statement") << "4'); DROP TABLE \"GPA\"; --";
    QTest::newRow("placeholder") << "? :name @p $1";
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc\rd") + QChar(1) + QChar(0x1b) + QChar(0x7f);
    // A text with U+0000 in the middle, which must not end the stored text early.
    QTest::newRow("zero character") << QStringLiteral("4") + QChar(0) + QStringLiteral("5");
    QTest::newRow("beyond Latin") << QStringLiteral("Grüße ✓ 😀 ٣٫٥");
    // Longer than QLineEdit's default maxLength of 32767.
    QTest::newRow("100,000 characters") << longText(100000);
    // Handed to SQLite as UTF-16, these would be taken for byte-order marks.
    QTest::newRow("byte-order mark in front") << QChar(0xfeff) + QStringLiteral("3.5");
    QTest::newRow("reversed byte-order mark in front") << QChar(0xfffe) + QStringLiteral("3.5");
}

void tst_RecordBinding::textsSurviveExactly()
{
    QFETCH(QString, text);
    {
        Screen screen({TotalPoints});
        QVERIFY(screen.binding.open());
        screen.box(TotalPoints)->setText(text);
        QCOMPARE(screen.text(TotalPoints), text);
        QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    }
    {
        PlainConnection plain;
        const QVariant stored = plain.field(TotalPoints);
        // The value must be stored as text, not as a number. Otherwise "3.50" or "045" would come
        // back changed.
        QCOMPARE(stored.typeId(), QMetaType::QString);
        // The very bytes in the file: reading them back as UTF-16 would show
        // U+FFFE as U+FFFD.
        QSqlQuery bytes(plain.db());
        // CAST AS BLOB returns the stored bytes themselves. Comparing them with toUtf8 shows that
        // the file holds the exact UTF-8 of the text, including the U+FEFF and U+FFFE rows.
        QVERIFY(bytes.exec(QStringLiteral("SELECT CAST(\"%1\" AS BLOB) FROM \"GPA\"").arg(TotalPoints)));
        QVERIFY(bytes.next());
        QCOMPARE(bytes.value(0).toByteArray(), text.toUtf8());
    }
    // A fresh screen reading the field must show the text unchanged.
    Screen later({TotalPoints});
    QVERIFY(later.binding.open());
    QCOMPARE(later.text(TotalPoints), text);
}

// The overwrite question quotes both texts the way every message does:
// control characters as their pictures, past 40 characters cut with "…".
void tst_RecordBinding::questionShowsInvisibleCharacters()
{
    Screen screen({Points1});
    QVERIFY(screen.binding.open());
    PlainConnection other;
    QStringList questions;
    // setPrompts takes two callbacks: one that answers the overwrite question and one that
    // receives notes. An empty callback means that kind of prompt is not shown.
    screen.binding.setPrompts({[&](const QString &question) {
                                   questions.append(question);
                                   return RecordBinding::Overwrite::Cancel;
                               },
                               {}});
    // After the screen has read Points1, another program stores a tab, a newline and 50 x's there,
    // which makes the next write-back ask.
    QCOMPARE(other.setField(Points1, QStringLiteral("4\t5\n") + QString(50, QLatin1Char('x'))), QString());
    // U+202E is a direction-override character typed into the box. In the question it must appear
    // as U+FFFD.
    screen.box(Points1)->setText(QStringLiteral("3\u202E5"));
    QVERIFY(!screen.binding.writeBack());
    QCOMPARE(questions.size(), 1);
    // The file's text is quoted as "4", the tab picture U+2409, "5", the line-feed picture U+240A,
    // and 36 x's. That makes 40 characters, after which the text is cut with "…".
    const QString expected = QStringLiteral("The points of term 1: \u201C4\u24095\u240A") + QString(36, QLatin1Char('x'))
        + QStringLiteral("\u2026\u201D in the file, \u201C3\uFFFD5\u201D on this screen.");
    QVERIFY2(questions.first().contains(expected), qPrintable(questions.first()));
}

// The main screen's term points box and the term screen's share one field:
// the one screen's write-back is what the next one reads.
void tst_RecordBinding::nextScreenReadsWhatTheLastOneWrote()
{
    // Each screen passes its own name to its RecordBinding. The main screen and the other-terms
    // screen both bind Points5, and a third screen reopens the main one to read what the term
    // screen wrote.
    Screen main(mainFields(), MainScreenName);
    QVERIFY(main.binding.open());
    main.box(Points5)->setText(QStringLiteral("12.5"));
    QVERIFY(main.binding.writeBack());
    main.binding.close();

    // The term screen binds Points5, which the main screen also binds, and a class grade of term 5
    // that the main screen does not bind.
    const QStringList fifthTerm = {Points5, GradeRecord::classGradeField(5, 1)};
    Screen term(fifthTerm, OtherTermsName);
    QVERIFY(term.binding.open());
    QCOMPARE(term.text(Points5), QStringLiteral("12.5"));
    term.box(Points5)->setText(QStringLiteral("13"));
    term.box(fifthTerm.last())->setText(QStringLiteral("4.0"));
    QVERIFY(term.binding.writeBack());
    term.binding.close();

    Screen again(mainFields(), MainScreenName);
    QVERIFY(again.binding.open());
    QCOMPARE(again.text(Points5), QStringLiteral("13"));
    PlainConnection plain;
    QCOMPARE(plain.field(fifthTerm.last()).toString(), QStringLiteral("4.0"));
}

// The main screen's "Clear All": delete, move next, add new, update.
void tst_RecordBinding::clearAllLeavesOneEmptyRecord_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("lockedAtOpen");

    QTest::newRow("one record") << 1 << false;
    QTest::newRow("two records") << 2 << false;
    QTest::newRow("three records, after an open that failed") << 3 << true;
}

// "Clear All" empties every figure whatever the file held: afterwards the
// table holds exactly one record with every field empty, also when the
// screen could not read the file as it opened.
void tst_RecordBinding::clearAllLeavesOneEmptyRecord()
{
    QFETCH(int, records);
    QFETCH(bool, lockedAtOpen);
    makeStoreFile();
    PlainConnection other;
    QCOMPARE(other.setField(Points1, QStringLiteral("first record")), QString());
    QCOMPARE(other.setField(Hours1, QStringLiteral("16")), QString());
    // Each extra record holds "record N" in quartergpa1 and '99' in quarterhours11, so the test
    // can check that Clear All removes them.
    for (int i = 1; i < records; ++i) {
        QCOMPARE(other.exec(QStringLiteral("INSERT INTO \"GPA\" (quartergpa1, quarterhours11) VALUES (?, '99')"),
                            {QStringLiteral("record %1").arg(i + 1)}),
                 QString());
    }
    // With BEGIN EXCLUSIVE held, open fails. The lock is released after the typing, so Clear All
    // finds the file free even though open did not succeed.
    if (lockedAtOpen)
        QCOMPARE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), QString());

    Screen screen(mainFields());
    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    QCOMPARE(screen.binding.open(), !lockedAtOpen);
    screen.box(Points1)->setText(QStringLiteral("typed before Clear All"));
    if (lockedAtOpen)
        QCOMPARE(other.exec(QStringLiteral("ROLLBACK")), QString());
    // The failure from a failed open is cleared, so that failures counts only what Clear All
    // reports.
    failures.clear();

    QVERIFY2(screen.binding.clearAll(), qPrintable(screen.binding.lastError()));
    QCOMPARE(failures.size(), 0);
    QCOMPARE(screen.binding.state(), State::OnRecord);
    QCOMPARE(other.recordCount(), 1);
    // Every field of the record, not only the 22 bound ones, must be an empty text rather than
    // NULL.
    for (const QString &field : GradeRecord::fieldNames()) {
        const QVariant value = other.field(field);
        QVERIFY2(!value.isNull() && value.toString().isEmpty(), qPrintable(field));
    }
    for (QLineEdit *box : std::as_const(screen.boxes)) {
        QCOMPARE(box->text(), QString());
        QVERIFY(!screen.binding.isChanged(box));
    }

    // What is typed next goes into that record; the next screen shows it alone.
    screen.box(TotalPoints)->setText(QStringLiteral("3.5"));
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    screen.binding.close();
    QCOMPARE(other.recordCount(), 1);
    Screen next(mainFields());
    QVERIFY(next.binding.open());
    QCOMPARE(next.text(TotalPoints), QStringLiteral("3.5"));
    QCOMPARE(next.text(Points1), QString());
    QCOMPARE(next.text(GradeRecord::termHoursField(GradeRecord::TotalsIndex)), QString());
}

// The cursor's own record operations: delete, move next, add new, update.
void tst_RecordBinding::recordOperationsLeaveOneEmptyRecord()
{
    makeStoreFile();
    {
        PlainConnection plain;
        // All fields are set inside one transaction, so the file has each field filled before the
        // screen opens.
        QCOMPARE(plain.exec(QStringLiteral("BEGIN")), QString());
        for (const QString &field : GradeRecord::fieldNames())
            QCOMPARE(plain.setField(field, field + QStringLiteral(" figure")), QString());
        QCOMPARE(plain.exec(QStringLiteral("COMMIT")), QString());
    }
    Screen screen(mainFields());
    QVERIFY(screen.binding.open());
    screen.box(Points1)->setText(QStringLiteral("typed before Clear All"));
    PlainConnection plain;

    // deleteRecord removes the one record and leaves no current record. The boxes keep what they
    // showed: the typed text and the figures that were read.
    QVERIFY2(screen.binding.deleteRecord(), qPrintable(screen.binding.lastError()));
    QCOMPARE(screen.binding.state(), State::NoCurrentRecord);
    QCOMPARE(plain.recordCount(), 0);
    QCOMPARE(screen.text(Points1), QStringLiteral("typed before Clear All"));   // the boxes keep their texts
    QCOMPARE(screen.text(Hours1), Hours1 + QStringLiteral(" figure"));

    // Moving next with no record succeeds, still leaves no current record, and empties every box.
    QVERIFY(screen.binding.moveNextRecord());
    QCOMPARE(screen.binding.state(), State::NoCurrentRecord);
    for (QLineEdit *box : std::as_const(screen.boxes))
        QCOMPARE(box->text(), QString());

    // addNew only prepares a record: nothing is inserted until update.
    screen.binding.addNew();
    QCOMPARE(screen.binding.state(), State::Adding);
    QCOMPARE(plain.recordCount(), 0);

    // update inserts the record with every field as an empty text, makes it current, and leaves
    // the boxes empty and unmarked.
    QVERIFY2(screen.binding.update(), qPrintable(screen.binding.lastError()));
    QCOMPARE(screen.binding.state(), State::OnRecord);
    QVERIFY(screen.binding.hasCurrentRecord());
    QCOMPARE(plain.recordCount(), 1);
    for (const QString &field : GradeRecord::fieldNames()) {
        const QVariant value = plain.field(field);
        QVERIFY2(!value.isNull() && value.toString().isEmpty(), qPrintable(field));
    }
    for (QLineEdit *box : std::as_const(screen.boxes)) {
        QCOMPARE(box->text(), QString());
        QVERIFY(!screen.binding.isChanged(box));
    }
}

// After the update the new record is the current one: what is typed next
// reaches it at the next write-back, and nothing else is added.
void tst_RecordBinding::typedAfterAddingGoesIntoTheNewRecord()
{
    makeStoreFile();
    Screen screen(mainFields());
    QVERIFY(screen.binding.open());
    // The same delete, move next, add new and update sequence as above, here on the one empty
    // record that makeStoreFile provides.
    QVERIFY(screen.binding.deleteRecord());
    QVERIFY(screen.binding.moveNextRecord());
    screen.binding.addNew();
    QVERIFY(screen.binding.update());

    screen.box(Points1)->setText(QStringLiteral("3.5"));
    screen.box(TotalPoints)->setText(QStringLiteral("3.5"));
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    screen.binding.close();

    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("3.5"));
    QCOMPARE(plain.field(TotalPoints).toString(), QStringLiteral("3.5"));
    QCOMPARE(plain.field(Hours1).toString(), QString());

    // A first-term screen opened later reads the same record: it sees the stored Points1 and an
    // empty class grade.
    Screen term({GradeRecord::classGradeField(1, 1), Points1}, FirstTermName);
    QVERIFY(term.binding.open());
    QCOMPARE(term.text(GradeRecord::classGradeField(1, 1)), QString());
    QCOMPARE(term.text(Points1), QStringLiteral("3.5"));
}

void tst_RecordBinding::deleteMovesOntoAFollowingRecord()
{
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(Points1, QStringLiteral("first record")), QString());
        QCOMPARE(plain.exec(QStringLiteral("INSERT INTO \"GPA\" (\"quartergpa1\") VALUES ('second record')")),
                 QString());
    }
    Screen screen({Points1});
    QVERIFY(screen.binding.open());
    QCOMPARE(screen.binding.recordCount(), 2);
    QCOMPARE(screen.text(Points1), QStringLiteral("first record"));

    // After the first of two records is deleted, moving next lands on the second one. addNew
    // empties the box, and update adds a record, so two remain.
    QVERIFY(screen.binding.deleteRecord());
    QVERIFY(screen.binding.moveNextRecord());
    QCOMPARE(screen.binding.state(), State::OnRecord);
    QCOMPARE(screen.text(Points1), QStringLiteral("second record"));
    screen.binding.addNew();
    QCOMPARE(screen.text(Points1), QString());
    QVERIFY(screen.binding.update());

    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 2);
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("second record"));
}

void tst_RecordBinding::changedElsewhereIsNotOverwrittenWithoutAsking_data()
{
    // Each row lists the prompt's answers in order, whether a prompt is set at all, and what the
    // file and the Points1 box must hold afterwards.
    QTest::addColumn<QString>("answers");   // one letter per question: Mine, Theirs, Rest stored, Cancel
    QTest::addColumn<bool>("asks");          // false: the binding has no one to ask
    QTest::addColumn<bool>("changedWhileAsked");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("stopped");       // the write-back stopped on the answer
    QTest::addColumn<QString>("pointsInFile");
    QTest::addColumn<QString>("pointsOnScreen");

    QTest::newRow("store mine") << "M" << true << false << true << false << "5" << "5";
    // Theirs stops the write-back: nothing is stored, and Points1 shows the file's 9.
    QTest::newRow("keep the file's: shown, nothing stored yet")
        << "T" << true << false << false << true << "9" << "9";
    // TheirsStoreRest keeps the file's 9 but still stores the 6 typed into Hours1.
    QTest::newRow("keep the file's, nobody watching: the rest stored")
        << "R" << true << false << true << false << "9" << "9";
    QTest::newRow("cancel") << "C" << true << false << false << true << "9" << "5";
    // With no prompt set, the clash becomes a failure: nothing is stored and the typed 5 stays on
    // screen.
    QTest::newRow("no one to ask") << "" << false << false << false << false << "9" << "5";
    // The first question is answered Mine, but the file changes to 10 while it is open. The
    // binding therefore asks again, and the second Mine stores the 5.
    QTest::newRow("changed again while asked, asked again")
        << "MM" << true << true << true << false << "5" << "5";
}

// The screen read 1 and 2; another program then stored 9 over the 1; the
// user typed 5 and 6. The 6 is stored unless the write-back stops on the
// answer; the 9 is overwritten only when the user says so.
void tst_RecordBinding::changedElsewhereIsNotOverwrittenWithoutAsking()
{
    QFETCH(QString, answers);
    QFETCH(bool, asks);
    QFETCH(bool, changedWhileAsked);
    QFETCH(bool, stored);
    QFETCH(bool, stopped);
    QFETCH(QString, pointsInFile);
    QFETCH(QString, pointsOnScreen);
    makeStoreFile();
    PlainConnection other;
    QCOMPARE(other.setField(Points1, QStringLiteral("1")), QString());
    QCOMPARE(other.setField(Hours1, QStringLiteral("2")), QString());
    QCOMPARE(other.setField(Points5, QStringLiteral("same")), QString());

    Screen screen(mainFields());
    QVERIFY(screen.binding.open());
    QStringList questions;
    if (asks) {
        screen.binding.setPrompts({[&](const QString &question) {
                                       questions.append(question);
                                       // On the first question only, another program stores "10"
                                       // in Points1, so the clash the user answered is no longer
                                       // the clash in the file.
                                       if (changedWhileAsked && questions.size() == 1)
                                           other.setField(Points1, QStringLiteral("10"));
                                       // The answer for the nth question is the nth letter of
                                       // answers, so the number of questions must match its
                                       // length.
                                       switch (answers.at(questions.size() - 1).toLatin1()) {
                                       case 'M': return RecordBinding::Overwrite::Mine;
                                       case 'T': return RecordBinding::Overwrite::Theirs;
                                       case 'R': return RecordBinding::Overwrite::TheirsStoreRest;
                                       default: return RecordBinding::Overwrite::Cancel;
                                       }
                                   },
                                   {}});
    }
    // These changes come after open. Points1 now differs from what the screen read. Points5 is
    // changed to the very text the box will hold, which must not be asked about.
    QCOMPARE(other.setField(Points1, QStringLiteral("9")), QString());
    QCOMPARE(other.setField(Points5, QStringLiteral("changed the same way")), QString());
    screen.box(Points1)->setText(QStringLiteral("5"));
    screen.box(Hours1)->setText(QStringLiteral("6"));
    screen.box(Points5)->setText(QStringLiteral("changed the same way"));   // not a question

    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    QCOMPARE(screen.binding.writeBack(), stored);
    QCOMPARE(questions.size(), answers.size());
    if (asks) {
        QCOMPARE(questions.first(),
                 QStringLiteral("Another program changed these figures in %1 after this screen showed "
                                "them:\n\nThe points of term 1: \u201C9\u201D in the file, \u201C5\u201D on "
                                "this screen.\n\nStore the figures on this screen in their place?")
                     .arg(DataHome::file()));
    }
    if (changedWhileAsked)
        QVERIFY2(questions.last().contains(QStringLiteral("\u201C10\u201D in the file")), qPrintable(questions.last()));
    QCOMPARE(screen.binding.wasCancelled(), stopped);
    // With a prompt set, no failure is signalled, even when the answer stops the write-back.
    // Without one, the clash is signalled once, with the message below.
    QCOMPARE(failures.size(), asks ? 0 : 1);
    if (!asks) {
        QCOMPARE(screen.binding.lastError(),
                 QStringLiteral("Velmora could not save your figures to %1: another program changed the "
                                "points of term 1 in the file since this screen read it, and Velmora does "
                                "not overwrite such a change without asking.\nYour figures are still on "
                                "the screen; the file keeps what it held before.")
                     .arg(DataHome::file()));
    }

    QCOMPARE(other.field(Points1).toString(), pointsInFile);
    QCOMPARE(other.field(Hours1).toString(), stored ? QStringLiteral("6") : QStringLiteral("2"));
    QCOMPARE(screen.text(Points1), pointsOnScreen);
    QCOMPARE(screen.text(Hours1), QStringLiteral("6"));
    // A box showing the file's text again is no change of the user's.
    QCOMPARE(screen.binding.isChanged(screen.box(Points1)), !stored && pointsOnScreen == QLatin1String("5"));
    // Hours1 keeps its mark in the rows where the write-back stored nothing.
    QCOMPARE(screen.binding.isChanged(screen.box(Hours1)), !stored);

    // After Theirs, the box shows the file's 9 and is no longer a change. The next write-back
    // stores only the 6, without a question.
    if (answers == QLatin1String("T")) {
        // Stored at the next write-back, with no question: the 9 now shown is
        // what the file holds.
        QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
        QCOMPARE(questions.size(), 1);
        QCOMPARE(other.field(Points1).toString(), QStringLiteral("9"));
        QCOMPARE(other.field(Hours1).toString(), QStringLiteral("6"));
    }
}

// "Keep the File's": besides the clashing box, every box nobody typed into
// shows what the file holds now, so that no stale figure is used next; the
// boxes typed into keep their texts.
void tst_RecordBinding::keepTheFilesShowsEveryFigureTheFileChanged()
{
    makeStoreFile();
    PlainConnection other;
    QCOMPARE(other.setField(Points1, QStringLiteral("1")), QString());
    QCOMPARE(other.setField(TotalPoints, QStringLiteral("40")), QString());
    QCOMPARE(other.setField(Points5, QStringLiteral("3")), QString());

    Screen screen(mainFields());
    QVERIFY(screen.binding.open());
    int asked = 0;
    screen.binding.setPrompts({[&](const QString &) {
                                   ++asked;
                                   return RecordBinding::Overwrite::Theirs;
                               },
                               {}});
    // After open, Points1 (which is also typed into), TotalPoints and Points5 are changed
    // elsewhere. Only Points1 clashes with a typed box, so only it is asked about.
    QCOMPARE(other.setField(Points1, QStringLiteral("9")), QString());
    QCOMPARE(other.setField(TotalPoints, QStringLiteral("77")), QString());
    QCOMPARE(other.setField(Points5, QStringLiteral("")), QString());
    screen.box(Points1)->setText(QStringLiteral("5"));
    screen.box(Hours1)->setText(QStringLiteral("6"));

    // The Theirs answer stops the write-back, so it returns false with wasCancelled set. Boxes
    // nobody typed into are refreshed from the file, including Points5, which the file emptied.
    QVERIFY(!screen.binding.writeBack());
    QCOMPARE(asked, 1);
    QVERIFY(screen.binding.wasCancelled());
    QCOMPARE(screen.text(Points1), QStringLiteral("9"));
    QCOMPARE(screen.text(TotalPoints), QStringLiteral("77"));
    QCOMPARE(screen.text(Points5), QString());
    QCOMPARE(screen.text(Hours1), QStringLiteral("6"));
    QVERIFY(!screen.binding.isChanged(screen.box(TotalPoints)));
    QVERIFY(screen.binding.isChanged(screen.box(Hours1)));

    // The next write-back stores the typed box alone, with no question.
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    QCOMPARE(asked, 1);
    QCOMPARE(other.field(Hours1).toString(), QStringLiteral("6"));
    QCOMPARE(other.field(TotalPoints).toString(), QStringLiteral("77"));
    QCOMPARE(other.field(Points5).toString(), QString());
    QCOMPARE(other.field(Points1).toString(), QStringLiteral("9"));
}

// The file the screen read is deleted while the screen is open: at the
// write-back every bound box, changed or not, goes into a new file at the
// path, since the screen holds the only copy of its figures, and the user is
// told so, once.
void tst_RecordBinding::deletedFileGetsEveryBox()
{
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(Points1, QStringLiteral("1")), QString());
        QCOMPARE(plain.setField(TotalPoints, QStringLiteral("3")), QString());
        // Points5 is not bound on this screen, so the new file must hold it empty: the old value
        // exists only in the deleted file.
        QCOMPARE(plain.setField(Points5, QStringLiteral("not bound")), QString());
    }

    Screen screen({Points1, Hours1, TotalPoints});
    QVERIFY(screen.binding.open());
    QStringList notes;
    screen.binding.setPrompts({{}, [&](const QString &note) { notes.append(note); }});
    screen.box(Hours1)->setText(QStringLiteral("typed"));
    // The data file is removed while the binding has it open.
    QVERIFY(QFile::remove(DataHome::file()));

    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    QCOMPARE(notes,
             QStringList{QStringLiteral("%1 was deleted while this screen was open.\nVelmora has made the "
                                        "file afresh and stored in it the figures of this screen.")
                             .arg(DataHome::file())});
    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("1"));
    QCOMPARE(plain.field(Hours1).toString(), QStringLiteral("typed"));
    QCOMPARE(plain.field(TotalPoints).toString(), QStringLiteral("3"));
    QCOMPARE(plain.field(Points5).toString(), QString());
    // The new file must have mode 0600.
    QCOMPARE(fileMode(DataHome::file()), mode_t(0600));

    // From now on the file there is the one the screen shows.
    screen.box(Points1)->setText(QStringLiteral("2"));
    // Once the new file is made, a later write-back stores into it without a second note.
    QVERIFY(screen.binding.writeBack());
    QCOMPARE(notes.size(), 1);
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("2"));
}

void tst_RecordBinding::replacedFileKeepsItsFigures_data()
{
    QTest::addColumn<QString>("typedPoints");   // typed into the term 1 points box; empty: nothing
    QTest::addColumn<QString>("answer");        // to the question, when asked: Mine, Theirs, Cancel
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("pointsInFile");
    QTest::addColumn<QString>("pointsOnScreen");
    QTest::addColumn<QString>("note");           // the end of the note; empty: none

    const QString none = QStringLiteral("No figure had been changed on this screen, so nothing was "
                                        "stored and its figures were kept.");
    const QString some = QStringLiteral("Only the figures changed on this screen were stored in it; its "
                                        "other figures were kept.");
    // The restored file holds "restored" where the screen read "1".
    QTest::newRow("nothing typed: the restored file as it is")
        << "" << "" << true << "restored" << "restored" << none;
    // Points1 clashes and is stored on Mine. Hours1 was typed where the restored file still holds
    // the 2 the screen read, so it is stored without a question.
    QTest::newRow("typed where the file differs, store mine")
        << "5" << "M" << true << "5" << "5" << some;
    QTest::newRow("typed where the file differs, keep the file's")
        << "5" << "T" << false << "restored" << "restored" << "";
    QTest::newRow("typed where the file differs, cancel")
        << "5" << "C" << false << "restored" << "5" << "";
}

// A backup put back over the data file while the screen is open: the
// restored figures stay; only the boxes typed into are stored, each where the
// restored file still holds what the screen read, with the question where
// it does not. The other boxes show the restored file's texts.
void tst_RecordBinding::replacedFileKeepsItsFigures()
{
    QFETCH(QString, typedPoints);
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    QFETCH(QString, pointsInFile);
    QFETCH(QString, pointsOnScreen);
    QFETCH(QString, note);
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(Points1, QStringLiteral("1")), QString());
        QCOMPARE(plain.setField(Hours1, QStringLiteral("2")), QString());
        QCOMPARE(plain.setField(TotalPoints, QStringLiteral("3")), QString());
    }
    // The backup is copied before the screen opens and then changed, so after the rename the file
    // at the path differs from what the screen read.
    const QString backup = m_home->path() + QStringLiteral("/backup.sqlite");
    QVERIFY(QFile::copy(DataHome::file(), backup));
    {
        PlainConnection plain(backup);
        QCOMPARE(plain.setField(Points1, QStringLiteral("restored")), QString());
        QCOMPARE(plain.setField(TotalPoints, QStringLiteral("restored total")), QString());
        QCOMPARE(plain.setField(Points5, QStringLiteral("only in the backup")), QString());
    }

    Screen screen({Points1, Hours1, TotalPoints});
    QVERIFY(screen.binding.open());
    QStringList notes;
    QStringList questions;
    screen.binding.setPrompts({[&](const QString &question) {
                                   questions.append(question);
                                   switch (answer.at(0).toLatin1()) {
                                   case 'M': return RecordBinding::Overwrite::Mine;
                                   case 'T': return RecordBinding::Overwrite::Theirs;
                                   default: return RecordBinding::Overwrite::Cancel;
                                   }
                               },
                               [&](const QString &told) { notes.append(told); }});
    // Hours1 is typed where the restored file still holds the value the screen read, so it needs
    // no question. Points1 is typed where the file now holds "restored", so it does.
    if (!typedPoints.isEmpty()) {
        screen.box(Hours1)->setText(QStringLiteral("typed"));   // the restored file still holds the 2
        screen.box(Points1)->setText(typedPoints);
    }
    // rename puts the backup at the data file's path in one step, while the binding's connection
    // was opened on the file it replaces.
    QCOMPARE(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(DataHome::file()).constData()),
             0);

    QCOMPARE(screen.binding.writeBack(), stored);
    QCOMPARE(questions.size(), answer.isEmpty() ? 0 : 1);
    if (!questions.isEmpty())
        QVERIFY2(questions.first().contains(QStringLiteral("\u201Crestored\u201D in the file, \u201C5\u201D on this screen")),
                 qPrintable(questions.first()));
    if (note.isEmpty()) {
        QCOMPARE(notes, QStringList());
        QVERIFY(screen.binding.wasCancelled());
    } else {
        QCOMPARE(notes, QStringList{QStringLiteral("%1 was replaced by another file while this screen was "
                                                   "open.\n%2").arg(DataHome::file(), note)});
    }

    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
    QCOMPARE(plain.field(Points1).toString(), pointsInFile);
    // The Hours1 box shows "typed" whenever it was typed into; the file holds it only if the
    // write-back stored.
    const QString hours = typedPoints.isEmpty() ? QStringLiteral("2") : QStringLiteral("typed");
    QCOMPARE(plain.field(Hours1).toString(), stored ? hours : QStringLiteral("2"));
    // TotalPoints was never typed into, so the restored "restored total" stays in the file and is
    // shown in the box.
    QCOMPARE(plain.field(TotalPoints).toString(), QStringLiteral("restored total"));
    QCOMPARE(plain.field(Points5).toString(), QStringLiteral("only in the backup"));
    QCOMPARE(screen.text(Points1), pointsOnScreen);
    QCOMPARE(screen.text(Hours1), hours);
    QCOMPARE(screen.text(TotalPoints), QStringLiteral("restored total"));

    // The restored file is now the one the screen shows: the next
    // write-back stores what is still changed, with no note.
    notes.clear();
    // In the cancel row the question is asked and cancelled again, so a false result is accepted
    // there only.
    QVERIFY2(screen.binding.writeBack() || answer == QLatin1String("C"), qPrintable(screen.binding.lastError()));
    // After Theirs, the Points1 box shows the file's text and is no longer a change, so only the
    // typed Hours1 is stored.
    if (answer == QLatin1String("T")) {
        QCOMPARE(plain.field(Hours1).toString(), QStringLiteral("typed"));
        QCOMPARE(plain.field(Points1).toString(), QStringLiteral("restored"));
    }
    QCOMPARE(notes, QStringList());
}

// "Clear All" after a backup was put back clears the file there now, and
// the boxes show it.
void tst_RecordBinding::clearAllWorksOnAReplacedFile()
{
    makeStoreFile();
    QCOMPARE(PlainConnection().setField(Points1, QStringLiteral("1")), QString());
    const QString backup = m_home->path() + QStringLiteral("/backup.sqlite");
    QVERIFY(QFile::copy(DataHome::file(), backup));
    QCOMPARE(PlainConnection(backup).setField(Points5, QStringLiteral("restored")), QString());

    Screen screen({Points1, Hours1});
    QVERIFY(screen.binding.open());
    QStringList notes;
    screen.binding.setPrompts({{}, [&](const QString &note) { notes.append(note); }});
    screen.box(Hours1)->setText(QStringLiteral("typed"));
    QCOMPARE(::rename(QFile::encodeName(backup).constData(), QFile::encodeName(DataHome::file()).constData()),
             0);

    // Clear All acts on the file now at the path. It empties Points5, which only the restored
    // backup held, and gives no replacement note.
    QVERIFY2(screen.binding.clearAll(), qPrintable(screen.binding.lastError()));
    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
    QCOMPARE(plain.field(Points1).toString(), QString());
    QCOMPARE(plain.field(Points5).toString(), QString());
    QCOMPARE(screen.text(Points1), QString());
    QCOMPARE(screen.text(Hours1), QString());
    QCOMPARE(notes, QStringList());
    screen.box(Points1)->setText(QStringLiteral("after"));
    QVERIFY(screen.binding.writeBack());
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("after"));
    QCOMPARE(notes, QStringList());
}

// A stored text past the bound is not fetched into its box: the box stays
// empty, the user is told the field and its length, and the field keeps its
// text through write-backs until the user types into that box.
void tst_RecordBinding::tooLongFieldStaysInTheFile()
{
    // hex() writes two characters per byte, so zeroblob(25,000,000) gives a text of 50,000,000
    // characters.
    constexpr qint64 Huge = 50'000'000;
    makeStoreFile();
    PlainConnection other;
    // hex() of a zero blob is a text of "0"s, made inside SQLite.
    QCOMPARE(other.exec(QStringLiteral("UPDATE GPA SET \"%1\" = hex(zeroblob(%2)), \"%3\" = ?")
                            .arg(Points1).arg(Huge / 2).arg(Hours1),
                        {longText(int(ScreenFile::MaxBoxText))}),
             QString());
    QCOMPARE(other.exec(QStringLiteral("UPDATE GPA SET \"%1\" = ? || 'x'").arg(TotalPoints),
                        {longText(int(ScreenFile::MaxBoxText))}),
             QString());
    // Reads a field's length inside SQLite, so the long text is never loaded into the test. It
    // gives -1 if there is no row.
    const auto storedLength = [&](const QString &field) {
        const QVariantList length = other.column(QStringLiteral("SELECT length(\"%1\") FROM GPA").arg(field));
        return length.isEmpty() ? qint64(-1) : length.first().toLongLong();
    };

    Screen screen({Points1, Hours1, TotalPoints, Points5});
    QStringList notes;
    screen.binding.setPrompts({{}, [&](const QString &note) { notes.append(note); }});
    QVERIFY(screen.binding.open());
    QCOMPARE(screen.text(Points1), QString());
    QCOMPARE(screen.text(Hours1).size(), ScreenFile::MaxBoxText);   // at the bound: shown
    QCOMPARE(screen.text(TotalPoints), QString());
    // The note lists only the fields past the bound, with their lengths: 50,000,000 for Points1
    // and MaxBoxText + 1 for TotalPoints. Hours1, at the bound, is shown in its box.
    QCOMPARE(notes,
             QStringList{QStringLiteral("Some figures in %1 are too long for their boxes, which take at most "
                                        "1000000 characters:\n\nThe points of term 1: 50000000 characters.\n"
                                        "The total points: 1000001 characters.\n\nTheir boxes are left empty. "
                                        "The file keeps these figures unless you type into their boxes.")
                             .arg(DataHome::file())});
    // The box left empty for a long field is not a change, so write-backs do not store its empty
    // text.
    QVERIFY(!screen.binding.isChanged(screen.box(Points1)));

    screen.box(Points5)->setText(QStringLiteral("3.5"));
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    QVERIFY(screen.binding.moveFirst());
    // Storing Points5 left the two long fields at their full stored lengths.
    QCOMPARE(storedLength(Points1), Huge);
    QCOMPARE(storedLength(TotalPoints), ScreenFile::MaxBoxText + 1);
    QCOMPARE(other.field(Points5).toString(), QStringLiteral("3.5"));

    // Typed into, the box replaces the field, with no question.
    screen.box(Points1)->setText(QStringLiteral("12"));
    // QFAIL expands to a bare return, which cannot compile in a lambda that returns Overwrite. It
    // is therefore wrapped in an inner lambda that is called at once, so the test fails if this
    // prompt is ever asked.
    screen.binding.setPrompts({[](const QString &) {
                                   [] { QFAIL("asked about a field the user was told would be replaced"); }();
                                   return RecordBinding::Overwrite::Cancel;
                               },
                               {}});
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    QCOMPARE(other.field(Points1).toString(), QStringLiteral("12"));
    QCOMPARE(storedLength(TotalPoints), ScreenFile::MaxBoxText + 1);
}

void tst_RecordBinding::pasteBeyondTheBoundIsRefused_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("pastedLength");
    // For the key and menu ways, selectAll makes the paste replace "3.5". A drop ignores the
    // selection and is added after the text.
    QTest::addColumn<bool>("selectAll");   // the paste replaces the box's text (a drop goes beside it)
    QTest::addColumn<bool>("taken");

    for (const char *way : {"key", "menu", "drop"}) {
        QTest::addRow("%s, 40000 characters", way) << way << 40'000 << false << true;
        // With select-all, a paste of MaxBoxText + 1 characters is too long by itself, whatever
        // the box held before.
        QTest::addRow("%s, past the bound", way) << way << int(ScreenFile::MaxBoxText) + 1 << true << false;
    }
    QTest::newRow("key, up to the bound with the box's text") << "key" << int(ScreenFile::MaxBoxText) - 3 << false << true;
    QTest::newRow("key, one past the bound with the box's text") << "key" << int(ScreenFile::MaxBoxText) - 2 << false << false;
}

// A paste is taken whole or refused whole, with a note; a refused paste
// leaves the box's text as it was, and nothing is cut.
void tst_RecordBinding::pasteBeyondTheBoundIsRefused()
{
    QFETCH(QString, way);
    QFETCH(int, pastedLength);
    QFETCH(bool, selectAll);
    QFETCH(bool, taken);
    makeStoreFile();
    Screen screen({Points1});
    QVERIFY(screen.binding.open());
    QStringList notes;
    screen.binding.setPrompts({{}, [&](const QString &note) { notes.append(note); }});
    QLineEdit *box = screen.box(Points1);
    box->setText(QStringLiteral("3.5"));
    if (selectAll)
        box->selectAll();
    else
        box->end(false);
    const QString pasted = longText(pastedLength);
    const QString before = box->text();
    const bool dropped = way == QLatin1String("drop");
    // The expected result is the pasted text alone for a selected key or menu paste. Otherwise it
    // is "3.5" followed by the pasted text.
    const QString after = selectAll && !dropped ? pasted : before + pasted;

    if (dropped) {
        box->end(false);
        QMimeData data;
        data.setText(pasted);
        QDropEvent drop(QPointF(box->rect().center()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drag enter and the drop are sent in the order a real drag delivers them, with the
        // text in a QMimeData.
        QDragEnterEvent enter(box->rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        QApplication::sendEvent(box, &drop);
    } else {
        QGuiApplication::clipboard()->setText(pasted);
        // This check confirms the clipboard holds the whole text, so a refusal cannot come from a
        // shortened clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text().size(), pasted.size());
        if (way == QLatin1String("key")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(press.matches(QKeySequence::Paste));
            QApplication::sendEvent(box, &press);
        } else {
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, box->rect().center(),
                                        box->mapToGlobal(box->rect().center()));
            QApplication::sendEvent(box, &menuEvent);
            QMenu *menu = nullptr;
            // The context menu is created as a child of the box. Its Paste entry is found by the
            // translated "&Paste" prefix that QLineEdit uses, and triggered directly.
            QTRY_VERIFY((menu = box->findChild<QMenu *>()) != nullptr);
            QAction *paste = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->text().startsWith(QLineEdit::tr("&Paste")))
                    paste = action;
            }
            QVERIFY(paste);
            paste->trigger();
            menu->close();
        }
    }
    // Work posted during the paste is processed before the box and notes are checked.
    QCoreApplication::processEvents();

    if (taken) {
        QCOMPARE(box->text(), after);
        QCOMPARE(notes, QStringList());
        QVERIFY(screen.binding.writeBack());
        QCOMPARE(PlainConnection().field(Points1).toString(), after);
    } else {
        QCOMPARE(box->text(), before);
        // The note gives the pasted length and the length the box would have reached. For example,
        // a select-all paste of 1,000,001 characters would give 1,000,001.
        QCOMPARE(notes, QStringList{QStringLiteral("The text you pasted has %1 characters; with it the box "
                                                   "would hold %2, more than the 1000000 a box takes. Nothing "
                                                   "was pasted, and the box keeps its text.")
                                        .arg(pastedLength)
                                        .arg(after.size())});
    }
}

void tst_RecordBinding::unusableFileKeepsTypedTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // A throwaway DataHome is used to build two database images whose bytes the rows carry: one
    // with only a table named grades, and one whose GPA table lacks Hours1 and holds one record.
    DataHome scratch;
    makeForeignDatabase({QStringLiteral("CREATE TABLE grades (term TEXT)")});
    const QByteArray noTable = DataHome::fileBytes();
    QVERIFY(QFile::remove(DataHome::file()));
    makeForeignDatabase({createTableWithout({Hours1}),
                         QStringLiteral("INSERT INTO \"GPA\" (\"quartergpa1\") VALUES ('2.5')")});
    const QByteArray noField = DataHome::fileBytes();

    // Plain text repeated 500 times, which SQLite cannot read as a database.
    QTest::newRow("not a database")
        << MainScreenName << QByteArray("GPA records\n").repeated(500)
        << "the file is damaged or is not a database at all, so Velmora leaves it as it is.";
    QTest::newRow("no table GPA") << FirstTermName << noTable << "the file has no table \"GPA\".";
    QTest::newRow("a field missing") << OtherTermsName << noField
                                     << "table \"GPA\" has no field \"quarterhours1\".";
    // A readable file opened under a database name other than the ones the other rows use. The
    // reason given is that it is not the figures' file.
    QTest::newRow("not the figures' file") << "C:\\Program Files\\gpa\\Grades.mdb" << noField
                                           << "that is not the file that holds your figures";
}

// A file the binding cannot use is reported by name and reason at open and
// at every write-back, is never changed, and what the user typed stays in
// the boxes, still marked as changed for the next attempt.
void tst_RecordBinding::unusableFileKeepsTypedTexts()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // The row's bytes are written to the data file's path before the screen opens.
    DataHome::writeFile(bytes);

    Screen screen({Points1, Hours1}, name);
    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    QVERIFY(!screen.binding.open());
    QCOMPARE(screen.binding.state(), State::Closed);
    QCOMPARE(failures.size(), 1);
    const QString atOpen = failures.first().first().toString();
    QCOMPARE(atOpen, screen.binding.lastError());
    QVERIFY2(atOpen.startsWith(QStringLiteral("Velmora could not open ")), qPrintable(atOpen));
    QVERIFY2(atOpen.contains(reason), qPrintable(atOpen));
    QVERIFY2(atOpen.contains(DataHome::file()), qPrintable(atOpen));

    screen.box(Points1)->setText(QStringLiteral("3.5"));
    QVERIFY(!screen.binding.writeBack());
    QCOMPARE(failures.size(), 2);
    QVERIFY2(screen.binding.lastError().contains(reason), qPrintable(screen.binding.lastError()));
    QCOMPARE(screen.text(Points1), QStringLiteral("3.5"));
    QVERIFY(screen.binding.isChanged(screen.box(Points1)));
    // The failed open and write-back left the file's bytes unchanged and created nothing beside it
    // in the folder.
    QCOMPARE(DataHome::fileBytes(), bytes);
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});
}

void tst_RecordBinding::lockedAtOpenRecovers_data()
{
    QTest::addColumn<bool>("openAgain");

    QTest::newRow("at the write-back") << false;
    QTest::newRow("when opened again") << true;
}

// The file was locked as the screen opened; once it is free, the next
// open or write-back opens it: the boxes typed into keep their texts (and
// are stored), the others show the record.
void tst_RecordBinding::lockedAtOpenRecovers()
{
    QFETCH(bool, openAgain);
    makeStoreFile();
    PlainConnection other;
    QCOMPARE(other.setField(Hours1, QStringLiteral("stored")), QString());
    // BEGIN EXCLUSIVE keeps the binding's open from reading the file. Open gives up after the 200
    // ms busy timeout, which the message states as 0.2 seconds.
    QCOMPARE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), QString());

    Screen screen({Points1, Hours1});
    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    QVERIFY(!screen.binding.open());
    QCOMPARE(failures.size(), 1);
    QCOMPARE(screen.binding.lastError(),
             QStringLiteral("Velmora could not open %1: another program kept the file locked for "
                            "more than 0.2 seconds.\nAnything you type on this screen is kept, and "
                            "saved once the file can be opened.")
                 .arg(DataHome::file()));
    screen.box(Points1)->setText(QStringLiteral("3.5"));
    QCOMPARE(other.exec(QStringLiteral("ROLLBACK")), QString());

    // Opening again after the lock is gone fills only the untouched boxes. The typed Points1 stays
    // marked as changed and is not yet stored.
    if (openAgain) {
        QVERIFY2(screen.binding.open(), qPrintable(screen.binding.lastError()));
        QVERIFY(screen.binding.isChanged(screen.box(Points1)));
        QCOMPARE(other.field(Points1).toString(), QString());
    }
    // The write-back stores the typed text. In the row that does not reopen, it first opens the
    // file itself.
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(screen.binding.state(), State::OnRecord);
    QCOMPARE(other.field(Points1).toString(), QStringLiteral("3.5"));
    QCOMPARE(other.field(Hours1).toString(), QStringLiteral("stored"));
    QCOMPARE(screen.text(Points1), QStringLiteral("3.5"));
    QCOMPARE(screen.text(Hours1), QStringLiteral("stored"));
    QVERIFY(!screen.binding.isChanged(screen.box(Points1)));
}

void tst_RecordBinding::lockedAtWriteBackKeepsTexts()
{
    makeStoreFile();
    Screen screen({Points1, Hours1});
    QVERIFY(screen.binding.open());
    screen.box(Points1)->setText(QStringLiteral("3.5"));

    PlainConnection other;
    // BEGIN IMMEDIATE takes the write lock but lets other connections read, so the binding fails
    // only at its write while other can still read the fields.
    QCOMPARE(other.exec(QStringLiteral("BEGIN IMMEDIATE")), QString());
    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    QVERIFY(!screen.binding.writeBack());
    QCOMPARE(failures.size(), 1);
    QCOMPARE(screen.binding.lastError(),
             QStringLiteral("Velmora could not save your figures to %1: another program kept the "
                            "file locked for more than 0.2 seconds.\nYour figures are still on the "
                            "screen; the file keeps what it held before.")
                 .arg(DataHome::file()));
    QCOMPARE(screen.text(Points1), QStringLiteral("3.5"));
    QVERIFY(screen.binding.isChanged(screen.box(Points1)));
    QCOMPARE(other.field(Points1).toString(), QString());

    QCOMPARE(other.exec(QStringLiteral("ROLLBACK")), QString());
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    QCOMPARE(other.field(Points1).toString(), QStringLiteral("3.5"));
}

// Root writes to any file whatever its mode, so under root the screen opens
// the file as the ordinary user "nobody", to whom it is read-only.
void tst_RecordBinding::readOnlyFileKeepsTexts()
{
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(Points1, QStringLiteral("2.0")), QString());
    }
    const QByteArray before = DataHome::fileBytes();
    // The user's own folder and file, as Velmora uses no other user's.
    OrdinaryUser::openWay({m_home->path()});
    OrdinaryUser::prepare(DataHome::folder(), 0700);
    OrdinaryUser::prepare(DataHome::file(), 0400);

    Screen screen({Points1, Hours1});
    {
        // The binding opens the file while acting as nobody. The test is skipped when the process
        // cannot act as another user.
        OrdinaryUser user;
        if (!user.ok())
            QSKIP("Running as root without the right to act as another user: root writes to read-only files.");
        QVERIFY2(screen.binding.open(), qPrintable(screen.binding.lastError()));
    }
    QCOMPARE(screen.text(Points1), QStringLiteral("2.0"));
    screen.box(Points1)->setText(QStringLiteral("3.5"));

    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    // The write-back fails as read-only, reports once, keeps the typed text marked as changed, and
    // leaves the file and folder as they were.
    QVERIFY(!screen.binding.writeBack());
    QCOMPARE(failures.size(), 1);
    QCOMPARE(screen.binding.lastError(),
             QStringLiteral("Velmora could not save your figures to %1: the file is read-only.\n"
                            "Your figures are still on the screen; the file keeps what it held before.")
                 .arg(DataHome::file()));
    QCOMPARE(screen.text(Points1), QStringLiteral("3.5"));
    QVERIFY(screen.binding.isChanged(screen.box(Points1)));
    QCOMPARE(DataHome::fileBytes(), before);
    QCOMPARE(DataHome::folderEntries(), QStringList{QStringLiteral("Gpa.sqlite")});

    // The user makes the file writable and tries again.
    OrdinaryUser::prepare(DataHome::file(), 0600);
    {
        OrdinaryUser user;
        QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    }
    PlainConnection plain;
    QCOMPARE(plain.field(Points1).toString(), QStringLiteral("3.5"));
}

// The disk fills up: here the binding's own connection is allowed no page
// more than the file has, which SQLite reports as a full disk.
void tst_RecordBinding::fullDiskKeepsTexts()
{
    makeStoreFile();
    // Watching starts before the screen opens, so ConnectionWatch::last returns the binding's
    // connection.
    ConnectionWatch::start();
    Screen screen({Points1, Hours1});
    QVERIFY(screen.binding.open());
    sqlite3 *const own = bindingConnection();
    const QVariant pages = pragma(own, QStringLiteral("page_count"));
    QVERIFY(pages.toInt() > 0);
    QCOMPARE(pragma(own, QStringLiteral("max_page_count = %1").arg(pages.toInt())), pages);

    // A 100,000-character text needs pages beyond that limit, so the write-back fails with a full
    // disk.
    const QString big = longText(100000);
    screen.box(Points1)->setText(big);
    screen.box(Hours1)->setText(QStringLiteral("4"));
    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    QVERIFY(!screen.binding.writeBack());
    QCOMPARE(failures.size(), 1);
    QCOMPARE(screen.binding.lastError(),
             QStringLiteral("Velmora could not save your figures to %1: the disk is full.\n"
                            "Your figures are still on the screen; the file keeps what it held before.")
                 .arg(DataHome::file()));
    QCOMPARE(screen.text(Points1), big);
    QVERIFY(screen.binding.isChanged(screen.box(Points1)));
    QVERIFY(screen.binding.isChanged(screen.box(Hours1)));
    {
        PlainConnection plain;
        QCOMPARE(plain.field(Points1).toString(), QString());
        // Hours1 fits within the limit but is not stored either: the failed write-back keeps
        // nothing of its transaction.
        QCOMPARE(plain.field(Hours1).toString(), QString());   // nothing of the transaction is kept
    }

    // The page limit is raised again, so the retried write-back stores both boxes.
    pragma(own, QStringLiteral("max_page_count = 1073741823"));
    QVERIFY2(screen.binding.writeBack(), qPrintable(screen.binding.lastError()));
    PlainConnection plain;
    QCOMPARE(plain.field(Points1).toString(), big);
    QCOMPARE(plain.field(Hours1).toString(), QStringLiteral("4"));
}

// Two copies of the program, each with every field bound, open the same
// record; each changes different boxes and writes back. Since only changed
// boxes are written, neither overwrites the other's figures.
void tst_RecordBinding::twoProcessesWriteDifferentFields()
{
    makeStoreFile();
    {
        PlainConnection plain;
        QCOMPARE(plain.setField(Points5, QStringLiteral("kept")), QString());
    }
    // Changes are written as field=text, the form the peer program reads from its arguments. The
    // two lists touch different fields.
    const QStringList firstChanges = {Points1 + QStringLiteral("=3.5"),
                                      GradeRecord::classGradeField(1, 1) + QStringLiteral("=4.0")};
    const QStringList secondChanges = {Hours1 + QStringLiteral("=16"),
                                       GradeRecord::classHoursField(2, 6) + QStringLiteral("=3")};

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME points both peers at this test's DataHome, and the offscreen platform lets
    // them run without a display.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess first;
    QProcess second;
    for (auto [peer, changes] : {std::pair{&first, firstChanges}, std::pair{&second, secondChanges}}) {
        peer->setProcessEnvironment(environment);
        // The peers' standard error goes to this test's output; their standard output is read
        // here.
        peer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer->start(QStringLiteral(STORE_PEER), changes);
    }
    // Both have read the record before either writes.
    for (QProcess *peer : {&first, &second}) {
        QVERIFY(peer->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(peer->canReadLine() || peer->state() == QProcess::NotRunning, 10000);
        QCOMPARE(peer->readLine(), QByteArray("opened\n"));
    }
    // Any line lets a peer pass its readLine, set its boxes and write back.
    for (QProcess *peer : {&first, &second})
        peer->write("save\n");
    for (QProcess *peer : {&first, &second}) {
        QVERIFY(peer->waitForFinished(10000));
        // Each peer must print exactly "saved" and exit with 0; the other exit codes mean a failed
        // open, save or field name.
        QCOMPARE(peer->readAll(), QByteArray("saved\n"));
        QCOMPARE(peer->exitCode(), 0);
    }

    PlainConnection plain;
    QCOMPARE(plain.recordCount(), 1);
    // Every change of both peers is in the file, and Points5, which neither changed, still holds
    // "kept".
    for (const QString &change : firstChanges + secondChanges) {
        const QString field = change.section(QLatin1Char('='), 0, 0);
        QCOMPARE(plain.field(field).toString(), change.section(QLatin1Char('='), 1));
    }
    QCOMPARE(plain.field(Points5).toString(), QStringLiteral("kept"));
}

VELMORA_GUI_TEST_MAIN(tst_RecordBinding)
#include "tst_recordbinding.moc"
