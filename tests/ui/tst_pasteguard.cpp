// SPDX-License-Identifier: GPL-3.0-or-later
// The paste guard on a box bound to no field, as the GPA boxes of the
// screens are: built from a layout table like every screen's boxes.
#include "guifixture.h"
#include "ui/screenfile.h"
#include "ui/pasteguard.h"
#include "ui/screenkit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace velmora;

// Each slot gets a box built by buildControls from a one-row layout table, with no RecordBinding
// involved, so these tests show that the paste guard works on a box that is bound to no field.
class tst_PasteGuard : public QObject
{
    Q_OBJECT
private slots:
    void unboundBoxRefusesPastePastTheBound_data();
    void unboundBoxRefusesPastePastTheBound();
    void installingTwiceKeepsOneGuard();
};

void tst_PasteGuard::unboundBoxRefusesPastePastTheBound_data()
{
    QTest::addColumn<int>("pastedLength");
    QTest::addColumn<bool>("taken");

    // The box starts with "3.5", which is three characters, and the paste goes after it. A paste
    // of bound - 3 therefore leaves exactly bound characters and is taken. A paste of bound - 2
    // leaves bound + 1 and is refused, as is a paste ten times the bound.
    const int bound = int(ScreenFile::MaxBoxText);
    QTest::newRow("up to the bound with the box's text") << bound - 3 << true;
    QTest::newRow("one past the bound with the box's text") << bound - 2 << false;
    QTest::newRow("ten times the bound") << 10 * bound << false;
}

void tst_PasteGuard::unboundBoxRefusesPastePastTheBound()
{
    QFETCH(int, pastedLength);
    QFETCH(bool, taken);
    QWidget window;
    const ControlSpec specs[] = {textBox(QStringLiteral("Text23"), QRect(0, 0, 1095, 285))};
    const auto controls = buildControls(&window, specs);
    auto *box = qobject_cast<QLineEdit *>(controls.value(QStringLiteral("Text23")));
    QVERIFY(box);
    box->setText(QStringLiteral("3.5"));
    // end(false) moves the cursor to the end without selecting, so the paste is added after "3.5"
    // rather than replacing it.
    box->end(false);
    const QString pasted(pastedLength, QLatin1Char('7'));
    QGuiApplication::clipboard()->setText(pasted);

    QStringList notes;
    // If the refusal is shown as a modal QMessageBox, this timer fires every 20 ms inside its
    // event loop. It records the message's object name and text, then accepts it, so sendEvent
    // returns and the test does not hang.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&notes] {
        if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            notes.append(message->objectName() + QLatin1Char(':') + message->text());
            message->accept();
        }
    });
    closer.start(20);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    // Sending Ctrl+V only tests the guard if this platform maps it to QKeySequence::Paste, so that
    // mapping is checked first.
    QVERIFY(press.matches(QKeySequence::Paste));
    QApplication::sendEvent(box, &press);
    if (taken) {
        QCOMPARE(box->text().size(), 3 + pastedLength);
        // Wait 100 ms so that a note shown by mistake after a taken paste is caught by the timer
        // before notes is checked to be empty.
        QTest::qWait(100);
        QCOMPARE(notes, QStringList());
    } else {
        QCOMPARE(box->text(), QStringLiteral("3.5"));
        QTRY_COMPARE(notes.size(), 1);
        // The note must come from the message named pasteNote. Its text is what
        // PasteGuard::refusedNote gives for the pasted length and the length the box would have
        // reached, which is 3 + pastedLength.
        QCOMPARE(notes.first(), QStringLiteral("pasteNote:") + PasteGuard::refusedNote(pastedLength, 3 + pastedLength));
        QVERIFY(notes.first().contains(QStringLiteral("more than the 1000000 a box takes. Nothing was pasted")));
    }
}

void tst_PasteGuard::installingTwiceKeepsOneGuard()
{
    QLineEdit box;
    PasteGuard *first = PasteGuard::install(&box);
    // A second install on the same box returns the guard it already has, and the box ends up with
    // one PasteGuard child, not two.
    QCOMPARE(PasteGuard::install(&box), first);
    QCOMPARE(box.findChildren<PasteGuard *>().size(), 1);
}

VELMORA_GUI_TEST_MAIN(tst_PasteGuard)
#include "tst_pasteguard.moc"
