// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/graderecord.h"
#include "ui/recordbar.h"
#include "ui/recordbinding.h"

#include "guifixture.h"
#include "screenfixture.h"
#include "store/storefixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace velmora;
using namespace velmora::testing;

namespace {

const QString Points1 = GradeRecord::termPointsField(1);
const QString Hours1 = GradeRecord::termHoursField(1);

// Object names of the bar's four buttons. fitsItsPlace depends on this order: it expects the first
// two, then the caption, then the last two, from left to right.
const QStringList ButtonNames = {QStringLiteral("recordFirst"), QStringLiteral("recordPrevious"),
                                 QStringLiteral("recordNext"), QStringLiteral("recordLast")};

// A miniature screen with its record bar.
struct BarScreen : Screen
{
    // The bar is given the 92 x 23 place of the main screen, and the window is shown so that mouse
    // clicks reach the buttons and focus can be checked.
    explicit BarScreen(const QStringList &fields)
        : Screen(fields), bar(new RecordBar(&binding, &window))
    {
        bar->setGeometry(8, 100, 92, 23);
        window.resize(300, 200);
        window.show();
    }

    // QVERIFY2 returns from this helper only, so a missing button records a failure but lets the
    // calling test go on. Its next check then shows what the press did not do.
    void press(const QString &button) const
    {
        auto *target = bar->findChild<QToolButton *>(button);
        QVERIFY2(target, qPrintable(button));
        QTest::mouseClick(target, Qt::LeftButton);
    }

    RecordBar *bar;
};

// Records holding "record 1", "record 2", ... in quartergpa1.
void makeRecords(int count)
{
    // The record that setField fills is the file's one record, so makeRecords(1) leaves exactly
    // one record; pressWritesBackAndStays checks this. Records 2 to count are inserted with the
    // text bound as a parameter.
    makeStoreFile();
    PlainConnection plain;
    QCOMPARE(plain.setField(Points1, QStringLiteral("record 1")), QString());
    for (int n = 2; n <= count; ++n) {
        QCOMPARE(plain.exec(QStringLiteral("INSERT INTO \"GPA\" (\"quartergpa1\") VALUES (?)"),
                            {QStringLiteral("record %1").arg(n)}),
                 QString());
    }
}

} // namespace

// Each slot runs in a fresh DataHome made by init and dropped by cleanup, so no test sees
// another's data file.
class tst_RecordBar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsCaptionAndTakesNoFocus();
    void fitsItsPlace_data();
    void fitsItsPlace();
    void pressWritesBackAndStays_data();
    void pressWritesBackAndStays();
    void pressesMoveBetweenRecords();
    void failedWriteBackDoesNotMove();

private:
    std::unique_ptr<DataHome> m_home;
};

void tst_RecordBar::init()
{
    // Any warning that mentions QSqlDatabase fails the test. The busy timeout drops to 200 ms so
    // that a locked file fails fast in failedWriteBackDoesNotMove, and cleanup puts back 3000 ms.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QSqlDatabase")));
    GradeStore::setBusyTimeout(200);
    m_home = std::make_unique<DataHome>();
}

void tst_RecordBar::cleanup()
{
    m_home.reset();
    GradeStore::setBusyTimeout(3000);
}

void tst_RecordBar::showsCaptionAndTakesNoFocus()
{
    BarScreen screen({Points1});
    auto *caption = screen.bar->findChild<QLabel *>(QStringLiteral("recordCaption"));
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("GPA Records"));
    QCOMPARE(screen.bar->focusPolicy(), Qt::NoFocus);
    for (const QString &name : ButtonNames) {
        auto *button = screen.bar->findChild<QToolButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }

    // A press leaves the focus in the box being typed into.
    QVERIFY(screen.binding.open());
    screen.box(Points1)->setFocus();
    // The focus is only held once the window is active. The press must then leave it in the box,
    // which works because neither the bar nor its buttons take focus.
    QVERIFY(QTest::qWaitForWindowActive(&screen.window));
    screen.press(QStringLiteral("recordNext"));
    QCOMPARE(QApplication::focusWidget(), screen.box(Points1));
}

// The main screen gives the bar 92 x 23 pixels, the term screens 76 x 23:
// the four buttons and the caption must all fit, side by side.
void tst_RecordBar::fitsItsPlace_data()
{
    QTest::addColumn<QSize>("size");

    QTest::newRow("main screen") << QSize(92, 23);
    QTest::newRow("term screen") << QSize(76, 23);
}

void tst_RecordBar::fitsItsPlace()
{
    QFETCH(QSize, size);
    BarScreen screen({Points1});
    // The last button's right edge must reach width - 1, so the parts fill the whole width.
    // QTRY_COMPARE waits because the new geometry may be laid out only after events are processed.
    screen.bar->setGeometry(QRect(QPoint(10, 10), size));
    QCOMPARE(screen.bar->size(), size);
    QTRY_COMPARE(screen.bar->findChild<QToolButton *>(ButtonNames.last())->geometry().right(), size.width() - 1);

    QWidget *caption = screen.bar->findChild<QLabel *>(QStringLiteral("recordCaption"));
    QList<QWidget *> parts;
    for (const QString &name : ButtonNames.mid(0, 2))
        parts.append(screen.bar->findChild<QToolButton *>(name));
    parts.append(caption);
    for (const QString &name : ButtonNames.mid(2))
        parts.append(screen.bar->findChild<QToolButton *>(name));

    // The parts are walked left to right. Each must lie inside the bar, span its full height, have
    // some width, and start no earlier than one pixel past the previous part's right edge. For the
    // 76-pixel term bar, all five must fit in that order without overlap.
    const QRect area(QPoint(0, 0), size);
    int left = 0;
    for (QWidget *part : parts) {
        const QRect place = part->geometry();
        QVERIFY2(area.contains(place), qPrintable(part->objectName()));
        QVERIFY2(place.width() > 0 && place.height() == size.height(), qPrintable(part->objectName()));
        QVERIFY2(place.left() >= left, qPrintable(part->objectName()));   // in order, no overlap
        left = place.right() + 1;
    }
}

void tst_RecordBar::pressWritesBackAndStays_data()
{
    QTest::addColumn<QString>("button");
    for (const QString &name : ButtonNames)
        QTest::newRow(qPrintable(name)) << name;
}

// With the one record of the table, a press writes the changed boxes back
// and changes nothing else: not the other fields, not the boxes.
void tst_RecordBar::pressWritesBackAndStays()
{
    QFETCH(QString, button);
    makeRecords(1);
    // There is one record, so every button has nowhere to move. After the screen has read the
    // record, the other connection writes Hours1. The press must store only the typed Points1 and
    // must not read Hours1 back into its box, which stays empty.
    BarScreen screen({Points1, Hours1});
    QVERIFY(screen.binding.open());
    PlainConnection other;
    QCOMPARE(other.setField(Hours1, QStringLiteral("written elsewhere")), QString());

    screen.box(Points1)->setText(QStringLiteral("3.5"));
    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    screen.press(button);

    QCOMPARE(failures.size(), 0);
    QCOMPARE(other.field(Points1).toString(), QStringLiteral("3.5"));
    QCOMPARE(other.field(Hours1).toString(), QStringLiteral("written elsewhere"));
    QCOMPARE(other.recordCount(), 1);
    QCOMPARE(screen.text(Points1), QStringLiteral("3.5"));
    QCOMPARE(screen.text(Hours1), QString());
    QVERIFY(!screen.binding.isChanged(screen.box(Points1)));
    QCOMPARE(screen.binding.state(), RecordBinding::State::OnRecord);
}

void tst_RecordBar::pressesMoveBetweenRecords()
{
    makeRecords(3);
    BarScreen screen({Points1});
    QVERIFY(screen.binding.open());
    QCOMPARE(screen.text(Points1), QStringLiteral("record 1"));

    // Each pair is a button and the text Points1 must show after it is pressed. Previous on the
    // first record and Next on the last leave the record unchanged.
    const QList<std::pair<QString, QString>> steps = {
        {QStringLiteral("recordPrevious"), QStringLiteral("record 1")},   // stays on the first
        {QStringLiteral("recordNext"), QStringLiteral("record 2")},
        {QStringLiteral("recordLast"), QStringLiteral("record 3")},
        {QStringLiteral("recordNext"), QStringLiteral("record 3")},       // stays on the last
        {QStringLiteral("recordPrevious"), QStringLiteral("record 2")},
        {QStringLiteral("recordFirst"), QStringLiteral("record 1")},
    };
    for (const auto &[button, shown] : steps) {
        screen.press(button);
        QVERIFY2(screen.text(Points1) == shown, qPrintable(button + QStringLiteral(" shows ") + screen.text(Points1)));
    }

    // What is typed on a record is written into that record before the move.
    screen.press(QStringLiteral("recordNext"));
    // The box now shows record 2. Its new text must reach record 2 before Next moves to record 3.
    screen.box(Points1)->setText(QStringLiteral("changed 2"));
    screen.press(QStringLiteral("recordNext"));
    QCOMPARE(screen.text(Points1), QStringLiteral("record 3"));
    PlainConnection plain;
    // The row ids are taken in the order plain returns them and matched against records 1 to 3 as
    // makeRecords inserted them.
    const QList<qint64> ids = plain.rowIds();
    QCOMPARE(ids.size(), 3);
    QCOMPARE(plain.field(Points1, ids.at(0)).toString(), QStringLiteral("record 1"));
    QCOMPARE(plain.field(Points1, ids.at(1)).toString(), QStringLiteral("changed 2"));
    QCOMPARE(plain.field(Points1, ids.at(2)).toString(), QStringLiteral("record 3"));
}

void tst_RecordBar::failedWriteBackDoesNotMove()
{
    makeRecords(2);
    BarScreen screen({Points1});
    QVERIFY(screen.binding.open());
    screen.box(Points1)->setText(QStringLiteral("typed on record 1"));

    PlainConnection other;
    // BEGIN IMMEDIATE holds the write lock, so the binding's write-back fails once the 200 ms busy
    // timeout runs out. The bar then must not move: the typed text stays and is still marked as
    // changed.
    QCOMPARE(other.exec(QStringLiteral("BEGIN IMMEDIATE")), QString());
    QSignalSpy failures(&screen.binding, &RecordBinding::failed);
    screen.press(QStringLiteral("recordNext"));
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.first().first().toString().contains(QStringLiteral("locked")),
             qPrintable(failures.first().first().toString()));
    QCOMPARE(screen.text(Points1), QStringLiteral("typed on record 1"));
    QVERIFY(screen.binding.isChanged(screen.box(Points1)));
    QCOMPARE(other.exec(QStringLiteral("ROLLBACK")), QString());

    // Once the lock is released, the next press stores the typed text and then moves. failures
    // stays at 1, and returning to the first record shows the text that was stored.
    screen.press(QStringLiteral("recordNext"));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(screen.text(Points1), QStringLiteral("record 2"));
    screen.press(QStringLiteral("recordFirst"));
    QCOMPARE(screen.text(Points1), QStringLiteral("typed on record 1"));
}

VELMORA_GUI_TEST_MAIN(tst_RecordBar)
#include "tst_recordbar.moc"
