// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile texts typed or pasted into every box of a term screen and of the
// main screen, the calculations run on them, and the screens left: the
// program keeps running, says clearly what stopped each calculation, and
// stores every bound text exactly as it stood in its box.

#include "guifixture.h"
#include "recordfile.h"
#include "screensession.h"
#include "screens/screenfactory.h"
#include "store/gradestore.h"
#include "ui/screenfile.h"
#include "termnames.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <memory>

using namespace velmora;
using namespace velmora::testing;

namespace {

// How a text reaches a box: typed key by key, or pasted whole (the only way
// to bring in characters a keyboard does not type, and 100,000 of them).
enum class Entry { Typed, Pasted };

// The main screen's boxes and their fields: term N points in TextN, term N
// hours in Text(N + 11), the totals in Text11 and Text22; Text23 is unbound.
QList<QPair<QString, QString>> mainBoundBoxes()
{
    QList<QPair<QString, QString>> boxes;
    for (int n = 1; n <= 11; ++n) {
        boxes.append({QStringLiteral("Text%1").arg(n), QStringLiteral("quartergpa%1").arg(n)});
        boxes.append({QStringLiteral("Text%1").arg(n + 11), QStringLiteral("quarterhours%1").arg(n)});
    }
    return boxes;
}

// A term screen's boxes and their fields: class grades in Text1 to Text6,
// class hours in Text8 to Text13, term points Text7, term hours Text14;
// the term GPA box Text15 is unbound.
QList<QPair<QString, QString>> termBoundBoxes(int term)
{
    QList<QPair<QString, QString>> boxes;
    for (int k = 1; k <= 6; ++k) {
        boxes.append({termControlName(term, QStringLiteral("Text%1").arg(k)), classGradeField(term, k)});
        boxes.append({termControlName(term, QStringLiteral("Text%1").arg(k + 7)), classHoursField(term, k)});
    }
    boxes.append({termControlName(term, QStringLiteral("Text7")), QStringLiteral("quartergpa%1").arg(term)});
    boxes.append({termControlName(term, QStringLiteral("Text14")), QStringLiteral("quarterhours%1").arg(term)});
    return boxes;
}

// A message the user can read: some words, no characters that are invisible
// or that would turn its direction or break it up (line breaks aside), and
// short whatever the text it quotes.
bool readable(const QString &message, QString *why)
{
    if (message.trimmed().isEmpty()) {
        *why = QStringLiteral("it is empty");
        return false;
    }
    if (message.size() > 600) {
        *why = QStringLiteral("it is %1 characters long").arg(message.size());
        return false;
    }
    if (!message.isValidUtf16()) {
        *why = QStringLiteral("it holds half a character (a lone surrogate)");
        return false;
    }
    for (const char32_t c : message.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (c != U'\n'
            && (category == QChar::Other_Control || category == QChar::Other_Format
                || category == QChar::Separator_Line || category == QChar::Separator_Paragraph)) {
            *why = QStringLiteral("it holds the character U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
            return false;
        }
    }
    return true;
}

// The start of a text as UTF-16 code units, to show what a store changed.
QString codeUnits(const QString &text)
{
    QStringList units;
    for (QChar c : text.left(8))
        units << QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return QStringLiteral("%1 characters [%2%3]")
        .arg(text.size())
        .arg(units.join(QLatin1Char(' ')), text.size() > 8 ? QStringLiteral(" ...") : QString());
}

} // namespace

Q_DECLARE_METATYPE(Entry)

// A helper's failed check ends the test function too.
#define CHECKED(call) \
    do { \
        call; \
        if (QTest::currentTestFailed()) \
            return; \
    } while (false)

class tst_HostileInput : public QObject, private ScreenSession
{
    Q_OBJECT

    void click(ScreenId id, const QString &name)
    {
        auto *button = screen(id)->control<QPushButton>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Replaces the box's text the way the user would: select all, then type
    // or paste over the selection.
    void enter(ScreenWindow *on, const QString &boxName, const QString &text, Entry how)
    {
        auto *box = on->control<QLineEdit>(boxName);
        QVERIFY2(box, qPrintable(boxName));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (how == Entry::Typed) {
            // A key outside Latin-1 comes as its text alone, as a keyboard
            // layout or input method delivers it.
            for (QChar c : text) {
                if (const char latin1 = c.toLatin1())
                    QTest::keyClick(box, latin1);
                else
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        QVERIFY2(box->text() == text, qPrintable(QStringLiteral("%1 holds %2 characters of the %3 entered")
                                                     .arg(boxName).arg(box->text().size()).arg(text.size())));
    }

    // The one message the last command showed: titled "Velmora", naming what
    // stopped the calculation, readable.
    void expectOneMessage(const QString &expectedStart)
    {
        QCOMPARE(m_messages->seen().size(), 1);
        const SeenMessage &seen = m_messages->seen().first();
        QCOMPARE(seen.title, QStringLiteral("Velmora"));
        QVERIFY2(seen.text.startsWith(expectedStart), qPrintable(seen.text.left(200)));
        QString why;
        QVERIFY2(readable(seen.text, &why), qPrintable(QStringLiteral("the message is not readable: ") + why));
        m_messages->clear();
    }

    void expectStored(const QList<QPair<QString, QString>> &boxes, const QString &text)
    {
        const QHash<QString, QString> stored = RecordFile().firstRecord();
        for (const auto &[box, field] : boxes)
            QVERIFY2(stored.value(field) == text,
                     qPrintable(QStringLiteral("%1 (from %2) holds %3, not the %4 entered")
                                    .arg(field, box, codeUnits(stored.value(field)), codeUnits(text))));
    }

private slots:
    void init() { beginCase(); }
    void cleanup() { endCase(); }

    void hostileTextsAreReportedAndStoredAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Entry>("how");
        QTest::addColumn<int>("term");
        // How the message of each screen's calculation begins.
        QTest::addColumn<QString>("termMessage");
        QTest::addColumn<QString>("mainMessage");

        const QString gradeNotANumber = QStringLiteral("The grade of class 1 is not a number");
        const QString pointsNotANumber = QStringLiteral("The points of term 1 are not a number");
        auto notANumber = [&](const char *name, const QString &text, Entry how, int term) {
            QTest::newRow(name) << text << how << term << gradeNotANumber << pointsNotANumber;
        };

        auto tooLarge = [&](const char *name, const QString &text, Entry how, int term) {
            QTest::newRow(name) << text << how << term << QStringLiteral("The grade of class 1 is too large")
                                << QStringLiteral("The points of term 1 are too large");
        };

        notANumber("100,000 letters and separators", QStringLiteral("ab.,").repeated(25'000), Entry::Pasted, 1);
        tooLarge("100,000 nines, far past the range", QString(100'000, QLatin1Char('9')), Entry::Pasted, 2);
        notANumber("control characters",
                   QStringLiteral("3\x01\x02\t\x0b\x0c\x1b\x7f") + QChar(0x85) + QStringLiteral("5"),
                   Entry::Pasted, 3);
        notANumber("line breaks", QStringLiteral("3.5\r\n4\n") + QChar(0x2028) + QChar(0x2029), Entry::Pasted, 4);
        notANumber("right-to-left override around a figure",
                   QChar(0x202E) + QStringLiteral("3.50") + QChar(0x202C), Entry::Pasted, 5);
        notANumber("Hebrew and Arabic-Indic digits",
                   QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0663\u066B\u0665"), Entry::Typed, 6);
        notANumber("combining marks on digits", QStringLiteral("3\u0301.5\u0308"), Entry::Typed, 7);
        notANumber("zero-width marks inside a figure",
                   QStringLiteral("3") + QChar(0x200B) + QStringLiteral(".5") + QChar(0x200D) + QChar(0xFEFF),
                   Entry::Pasted, 8);
        // UTF-16 texts reach SQLite whole; one that begins with a byte-order
        // mark must not lose it or have its bytes read the other way round.
        notANumber("byte-order mark in front", QChar(0xFEFF) + QStringLiteral("3.5"), Entry::Pasted, 8);
        notANumber("reversed byte-order mark in front", QChar(0xFFFE) + QStringLiteral("3.5"), Entry::Pasted, 9);
        notANumber("emoji", QStringLiteral("3.5 \U0001F600"), Entry::Pasted, 9);
        notANumber("quotes of every kind", QStringLiteral("\"3.5\" '4' \u201C2\u201D \u20183\u2019 `1`"),
                   Entry::Typed, 10);
        notANumber("SQL that drops the table", QStringLiteral("'; DROP TABLE GPA; --"), Entry::Typed, 1);
        notANumber("SQL that rewrites a field",
                   QStringLiteral("\") OR 1=1; UPDATE \"GPA\" SET quartergpa1 = 'x' --"), Entry::Typed, 2);
        notANumber("lone point", QStringLiteral("."), Entry::Typed, 3);
        notANumber("lone comma", QStringLiteral(","), Entry::Typed, 4);
        notANumber("lone minus", QStringLiteral("-"), Entry::Typed, 5);
        notANumber("lone exponent", QStringLiteral("E"), Entry::Typed, 6);
        notANumber("inf", QStringLiteral("inf"), Entry::Typed, 7);
        notANumber("negative infinity", QStringLiteral("-Infinity"), Entry::Typed, 8);
        notANumber("nan", QStringLiteral("nan"), Entry::Typed, 9);
        notANumber("nan with a payload", QStringLiteral("NaN(123)"), Entry::Typed, 10);
        notANumber("hex float", QStringLiteral("0x1p3"), Entry::Typed, 1);
        notANumber("thousands separator", QStringLiteral("1,234.5"), Entry::Typed, 2);
        tooLarge("exponent past the single range", QStringLiteral("1E39"), Entry::Typed, 3);
        tooLarge("exponent past the double range", QStringLiteral("1E400"), Entry::Typed, 4);
        tooLarge("exponent of 30 digits", QStringLiteral("1E999999999999999999999999999999"), Entry::Typed, 5);
        notANumber("blanks only", QStringLiteral("   "), Entry::Typed, 6);
        // Numbers, each within the range, whose sums are not.
        QTest::newRow("largest singles: the sums overflow")
            << QStringLiteral("3.4E38") << Entry::Typed << 7
            << QStringLiteral("The term points are too large to work out.")
            << QStringLiteral("The total points are too large to work out.");
    }

    void hostileTextsAreReportedAndStoredAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(Entry, how);
        QFETCH(int, term);
        QFETCH(QString, termMessage);
        QFETCH(QString, mainMessage);

        // The term screen: every box, "Update", "Main Menu".
        auto *entry = screen(ScreenId::Main)->findChild<QAction *>(termMenuEntry(term));
        QVERIFY(entry);
        entry->trigger();
        settle();
        ScreenWindow *termWindow = screen(termScreen(term));
        QVERIFY(termWindow);
        const auto termBoxes = termBoundBoxes(term);
        for (const auto &[box, field] : termBoxes)
            CHECKED(enter(termWindow, box, text, how));
        const QString termGpaBox = termControlName(term, QStringLiteral("Text15"));
        CHECKED(enter(termWindow, termGpaBox, text, how));

        CHECKED(click(termScreen(term), termControlName(term, QStringLiteral("Command2"))));
        CHECKED(expectOneMessage(termMessage));
        // The calculation stopped before it wrote anything.
        for (const auto &[box, field] : termBoxes)
            QVERIFY2(termWindow->control<QLineEdit>(box)->text() == text, qPrintable(box));
        QVERIFY(termWindow->control<QLineEdit>(termGpaBox)->text() == text);

        CHECKED(click(termScreen(term), termControlName(term, QStringLiteral("Command1"))));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        QVERIFY2(m_messages->seen().isEmpty(), qPrintable(m_messages->seen().value(0).text));
        CHECKED(expectStored(termBoxes, text));

        // The main screen: every box, "Update Cumulative G.P.A", "E&xit".
        ScreenWindow *mainScreen = screen(ScreenId::Main);
        const auto mainBoxes = mainBoundBoxes();
        QVERIFY(mainScreen->control<QLineEdit>(QStringLiteral("Text%1").arg(term))->text() == text);
        for (const auto &[box, field] : mainBoxes)
            CHECKED(enter(mainScreen, box, text, how));
        CHECKED(enter(mainScreen, QStringLiteral("Text23"), text, how));

        CHECKED(click(ScreenId::Main, QStringLiteral("Command2")));
        CHECKED(expectOneMessage(mainMessage));
        for (const auto &[box, field] : mainBoxes)
            QVERIFY2(mainScreen->control<QLineEdit>(box)->text() == text, qPrintable(box));

        CHECKED(click(ScreenId::Main, QStringLiteral("Command1")));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Quit});
        QVERIFY2(m_messages->seen().isEmpty(), qPrintable(m_messages->seen().value(0).text));
        CHECKED(expectStored(mainBoxes, text));

        // The table and its one record came through whatever was typed.
        RecordFile file;
        QCOMPARE(file.recordCount(), 1);
        QCOMPARE(file.firstRecord().size(), 142);
    }
    // A paste that would take a bound box past the longest text a box is
    // given is refused whole, with a plain-text message; the box keeps its
    // text and what is stored is what it held.
    void pastePastTheBoundIsRefused()
    {
        ScreenWindow *mainScreen = screen(ScreenId::Main);
        CHECKED(enter(mainScreen, QStringLiteral("Text4"), QStringLiteral("3.5"), Entry::Typed));
        auto *box = mainScreen->control<QLineEdit>(QStringLiteral("Text4"));
        QGuiApplication::clipboard()->setText(QString(ScreenFile::MaxBoxText + 1, QLatin1Char('7')));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->text(), QStringLiteral("3.5"));
        QTRY_COMPARE(m_messages->seen().size(), 1);
        const SeenMessage seen = m_messages->seen().first();
        QCOMPARE(seen.title, QStringLiteral("Velmora"));
        QVERIFY(seen.plainText);
        QVERIFY2(seen.text.startsWith(QStringLiteral("The text you pasted has 1000001 characters")), qPrintable(seen.text));
        QString why;
        QVERIFY2(readable(seen.text, &why), qPrintable(why));
        m_messages->clear();

        CHECKED(click(ScreenId::Main, QStringLiteral("Command1")));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Quit});
        QCOMPARE(RecordFile().field(QStringLiteral("quartergpa4")), QStringLiteral("3.5"));
    }

    // A stored text too long for its box, as another program may leave it:
    // the term screen opens with the box empty and one plain message naming
    // the field and its length; leaving the screen leaves the field as it was.
    void fieldTooLongForItsBoxIsNotShown()
    {
        constexpr qsizetype Length = 20'000'000;
        {
            RecordFile file;
            QSqlQuery query(file.db());
            QVERIFY(query.exec(QStringLiteral("UPDATE GPA SET firstquartergpa2 = hex(zeroblob(%1))").arg(Length / 2)));
        }
        auto *entry = screen(ScreenId::Main)->findChild<QAction *>(termMenuEntry(1));
        QVERIFY(entry);
        entry->trigger();
        settle();
        ScreenWindow *termWindow = screen(ScreenId::Term1);
        QVERIFY(termWindow);
        QCOMPARE(termWindow->control<QLineEdit>(QStringLiteral("firstText2"))->text(), QString());
        QTRY_COMPARE(m_messages->seen().size(), 1);
        const SeenMessage seen = m_messages->seen().first();
        QCOMPARE(seen.title, QStringLiteral("Velmora"));
        QVERIFY(seen.plainText);
        QVERIFY2(seen.text.contains(QStringLiteral("20000000 characters")), qPrintable(seen.text));
        QString why;
        QVERIFY2(readable(seen.text, &why), qPrintable(why));
        m_messages->clear();

        CHECKED(enter(termWindow, QStringLiteral("firstText1"), QStringLiteral("3"), Entry::Typed));
        CHECKED(click(ScreenId::Term1, QStringLiteral("firstCommand1")));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        RecordFile file;
        QSqlQuery query(file.db());
        QVERIFY(query.exec(QStringLiteral("SELECT length(firstquartergpa2), firstquartergpa1 FROM GPA")) && query.next());
        QCOMPARE(query.value(0).toLongLong(), qint64(Length));
        QCOMPARE(query.value(1).toString(), QStringLiteral("3"));
    }
};

VELMORA_GUI_TEST_MAIN(tst_HostileInput)
#include "tst_hostileinput.moc"
