// SPDX-License-Identifier: GPL-3.0-or-later
// The write-back session on its own, with no widget: a list of texts stands
// for the boxes of a screen.

#include "store/graderecord.h"
#include "store/gradestore.h"
#include "store/writeback.h"

#include "datahome.h"
#include "store/storefixture.h"

#include <QtTest>

using namespace velmora;
using namespace velmora::testing;

using Session = WriteBackSession;

namespace {

// Field names for term 1 points, term 1 hours and term 2 points, used as slot keys and for direct
// reads and writes.
const QString Points1 = GradeRecord::termPointsField(1);
const QString Hours1 = GradeRecord::termHoursField(1);
const QString Points2 = GradeRecord::termPointsField(2);

// Three slots and their texts; a text set by the session is no change.
struct Shown
{
    QStringList texts{QString(), QString(), QString()};
    // Each test builds Shown after its DataHome and data file, since the session is placed at
    // DataFile::standardPath() here.
    Session session{Session::Place::at(DataFile::standardPath(), GradeStore::Access::DataFolder)};

    Shown()
    {
        session.addSlot(Points1);
        session.addSlot(Hours1);
        session.addSlot(Points2);
        // The view's three callables: one answering true for every slot, one reading a slot's
        // text, and one the session uses to write text into a slot.
        session.setView({[](int) { return true; }, [this](int slot) { return texts.at(slot); },
                         [this](int slot, const QString &text) { texts[slot] = text; }});
    }
    // Stands for a user typing: the text is set and then markChanged flags the slot, which the
    // session's own writes through the view never do.
    void type(int slot, const QString &text)
    {
        texts[slot] = text;
        session.markChanged(slot);
    }
};

// A data file made the way Velmora makes it.
void makeDataFile()
{
    GradeStore store;
    const StoreResult<> opened = openDataFile(store);
    // A failed check here returns only from this helper, marking the test failed while the caller
    // goes on.
    QVERIFY2(opened, qPrintable(opened.fault.reason()));
}

} // namespace

class tst_WriteBack : public QObject
{
    Q_OBJECT

private slots:
    void storesOnlyChangedSlots();
    void aClashIsAValue_data();
    void aClashIsAValue();
    void aFaultIsAValue();
};

void tst_WriteBack::storesOnlyChangedSlots()
{
    DataHome home;
    makeDataFile();
    PlainConnection other;
    // The other connection stores 45 and 30 before open, so open shows them in slots 0 and 2 and
    // leaves slot 1 empty.
    QCOMPARE(other.setField(Points1, QStringLiteral("45")), QString());
    QCOMPARE(other.setField(Points2, QStringLiteral("30")), QString());
    Shown screen;
    QVERIFY(screen.session.open());
    QCOMPARE(screen.texts, (QStringList{"45", "", "30"}));
    QCOMPARE(screen.session.state(), Session::State::OnRecord);
    screen.type(1, QStringLiteral("15"));
    QCOMPARE(other.setField(Points2, QStringLiteral("31")), QString());   // not typed into: left as the file holds it
    // Only slot 1 is written: hours become 15 while Points2 keeps the 31 stored meanwhile, and no
    // clash stops the write.
    QVERIFY(screen.session.writeBack());
    QCOMPARE(screen.session.lastStop(), Session::Stop::None);
    QCOMPARE(other.field(Hours1).toString(), QStringLiteral("15"));
    QCOMPARE(other.field(Points2).toString(), QStringLiteral("31"));
    // Once stored, slot 1 no longer counts as changed.
    QVERIFY(!screen.session.isChanged(1));
}

void tst_WriteBack::aClashIsAValue_data()
{
    QTest::addColumn<Session::Answer>("answer");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<Session::Stop>("stop");
    QTest::addColumn<QString>("pointsInFile");
    QTest::addColumn<QStringList>("shown");
    // Mine stores 5 and 6; Theirs stores nothing and shows the file's 9 and 31 but keeps typed 6;
    // TheirsStoreRest keeps 9 and stores 6; Cancel stores nothing and leaves the screen as typed.
    QTest::newRow("mine") << Session::Answer::Mine << true << Session::Stop::None << "5"
                          << QStringList{"5", "6", "30"};
    QTest::newRow("theirs: every untouched slot shows the file") << Session::Answer::Theirs << false
                                                                  << Session::Stop::KeptTheirs << "9"
                                                                  << QStringList{"9", "6", "31"};
    QTest::newRow("theirs, the rest stored") << Session::Answer::TheirsStoreRest << true << Session::Stop::None
                                             << "9" << QStringList{"9", "6", "30"};
    QTest::newRow("cancel") << Session::Answer::Cancel << false << Session::Stop::Cancelled << "9"
                            << QStringList{"5", "6", "30"};
}

// The session read 1 and 30; another program stored 9 and 31; the screen
// typed 5 and 6.
void tst_WriteBack::aClashIsAValue()
{
    QFETCH(Session::Answer, answer);
    QFETCH(bool, stored);
    QFETCH(Session::Stop, stop);
    QFETCH(QString, pointsInFile);
    QFETCH(QStringList, shown);
    DataHome home;
    makeDataFile();
    PlainConnection other;
    QCOMPARE(other.setField(Points1, QStringLiteral("1")), QString());
    QCOMPARE(other.setField(Points2, QStringLiteral("30")), QString());
    Shown screen;
    QList<Session::Clash> clashes;
    // The ask callback records each clash and returns the row's answer; exactly one clash is
    // expected.
    screen.session.setAsk([&](const Session::Clash &clash) {
        clashes.append(clash);
        return answer;
    });
    QVERIFY(screen.session.open());
    QCOMPARE(other.setField(Points1, QStringLiteral("9")), QString());
    QCOMPARE(other.setField(Points2, QStringLiteral("31")), QString());
    screen.type(0, QStringLiteral("5"));
    screen.type(1, QStringLiteral("6"));

    QCOMPARE(screen.session.writeBack(), stored);
    QCOMPARE(screen.session.lastStop(), stop);
    // wasCancelled is true whenever nothing was stored, for Theirs as well as Cancel.
    QCOMPARE(screen.session.wasCancelled(), !stored);
    QCOMPARE(clashes.size(), 1);
    // Only Points1 clashes, with the file's new 9: Points2 changed in the file too but was not
    // typed into.
    QCOMPARE(clashes.first().changed, (QList<GradeStore::Clash>{{Points1, QStringLiteral("9")}}));
    QCOMPARE(clashes.first().typed.value(Points1), QStringLiteral("5"));
    QCOMPARE(other.field(Points1).toString(), pointsInFile);
    QCOMPARE(other.field(Hours1).toString(), stored ? QStringLiteral("6") : QString());
    QCOMPARE(screen.texts, shown);
}

void tst_WriteBack::aFaultIsAValue()
{
    DataHome home;
    // The text is not a database, so open fails with NotADatabase while opening, stops as Failed
    // and leaves the session Closed.
    DataHome::writeFile("not a database, not at all; just some text that is long enough");
    Shown screen;
    QVERIFY(!screen.session.open());
    QCOMPARE(screen.session.lastStop(), Session::Stop::Failed);
    QCOMPARE(screen.session.fault().code, StoreFault::Code::NotADatabase);
    QCOMPARE(screen.session.fault().action, StoreFault::Action::Open);
    QCOMPARE(screen.session.state(), Session::State::Closed);
}

VELMORA_CORE_TEST_MAIN(tst_WriteBack)
#include "tst_writeback.moc"
