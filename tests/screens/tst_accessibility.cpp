// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader gets from the fourteen screens: the accessibility tree
// of each screen, walked node by node and compared with a table written out
// here (every box named by its caption label, captions, tool tips and access
// keys as they were), the focus moving from box to box, and every kind of
// message box read out with its title, text and buttons.

#include "guifixture.h"
#include "screensession.h"
#include "store/gradestore.h"
#include "termnames.h"
#include "ui/screennavigator.h"

#include <QAccessible>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>

#include <functional>
#include <memory>

using namespace velmora;
using namespace velmora::testing;

// Registers ScreenId with Qt's meta-type system so that QTest::addColumn can take it as a column
// type in the data-driven cases below.
Q_DECLARE_METATYPE(ScreenId)

namespace {

// Turns the accessibility roles used on the screens into short words for the expected trees. Any
// other role prints as "role" followed by its value in hex, so an unexpected role shows up as a
// mismatched line and is not hidden.
QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Window: return QStringLiteral("window");
    case QAccessible::Client: return QStringLiteral("panel");
    case QAccessible::StaticText: return QStringLiteral("label");
    case QAccessible::EditableText: return QStringLiteral("box");
    case QAccessible::Button: return QStringLiteral("button");
    case QAccessible::Separator: return QStringLiteral("separator");
    case QAccessible::Graphic: return QStringLiteral("picture");
    case QAccessible::MenuBar: return QStringLiteral("menubar");
    case QAccessible::MenuItem: return QStringLiteral("item");
    case QAccessible::PopupMenu: return QStringLiteral("menu");
    default: return QStringLiteral("role %1").arg(int(role), 0, 16);
    }
}

// Gathers the key bindings of every action the node offers, such as "Alt+X" on the Exit button.
// Empty bindings are removed so that actions without keys add no blanks, and several keys are
// joined with single spaces.
QString keysOf(QAccessibleInterface *node)
{
    QStringList keys;
    if (QAccessibleActionInterface *actions = node->actionInterface())
        for (const QString &action : actions->actionNames())
            keys << actions->keyBindingsForAction(action);
    keys.removeAll(QString());
    return keys.join(u' ');
}

// One line per node, indented by its depth: object name, role, name, and
// the description (a tool tip) and access keys where there are any.
QString line(int depth, const QString &object, const QString &role, const QString &name,
             const QString &tip = {}, const QString &keys = {})
{
    // Example: depth 2, object "Text1", role "box" and name "First Term GPA" give four spaces
    // followed by Text1 box "First Term GPA".
    QString text = QString(depth * 2, u' ') + object + u' ' + role + QStringLiteral(" \"") + name + u'"';
    if (!tip.isEmpty())
        text += QStringLiteral(" tip \"") + tip + u'"';
    if (!keys.isEmpty())
        text += QStringLiteral(" keys ") + keys;
    return text;
}

// Walks the tree depth first in pre-order. A node's line comes before its children's lines, and
// children follow their index order, so the expected tables must list controls in tree order, not
// in on-screen order.
void walk(QAccessibleInterface *node, int depth, QStringList &out)
{
    // QVERIFY returns only from walk itself. On a missing or invalid node the failure is already
    // recorded, and the caller goes on with a shorter list.
    QVERIFY(node && node->isValid());
    // A node without a QObject is printed with "?" as its object name.
    out << line(depth, node->object() ? node->object()->objectName() : QStringLiteral("?"), roleName(node->role()),
                node->text(QAccessible::Name), node->text(QAccessible::Description), keysOf(node));
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), depth + 1, out);
}

// Capitalised ordinals, indexed from zero: term or row N uses Ordinals[N - 1].
const char *const Ordinals[] = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth",
                                "Seventh", "Eighth", "Ninth", "Tenth"};

// The tree a screen reader should find on each screen.
struct Tree
{
    // Each entry is built with the same line() that walk() uses, so the expected and actual lists
    // compare character for character.
    QStringList lines;
    void add(int depth, const QString &object, const char *role, const QString &name, const QString &tip = {},
             const QString &keys = {})
    {
        lines << line(depth, object, QLatin1String(role), name, tip, keys);
    }
    // A box and the label that stands for it: the box's name is the caption
    // without its stray blanks.
    void captioned(int depth, const QString &label, const QString &box, const QString &caption,
                   const QString &tip = {})
    {
        add(depth, label, "label", caption);
        // simplified() trims the ends and collapses runs of blanks. The label keeps "Total
        // Cumulative        G.P.A" as it stands, while its box is expected to be named "Total
        // Cumulative G.P.A". In tree order each box comes straight after its label.
        add(depth, box, "box", caption.simplified(), tip);
    }
    // The record navigation panel that the main and term screens share: one panel node, with four
    // buttons and a caption label one level deeper.
    void recordBar(int depth)
    {
        add(depth, "Data1", "panel", "GPA Records");
        add(depth + 1, "recordFirst", "button", "First record");
        add(depth + 1, "recordPrevious", "button", "Previous record");
        add(depth + 1, "recordNext", "button", "Next record");
        add(depth + 1, "recordLast", "button", "Last record");
        add(depth + 1, "recordCaption", "label", "GPA Records", "GPA Records");
    }
};

Tree mainTree()
{
    Tree t;
    t.add(0, "Frmmain", "window", "Velmora Version 1.4");
    t.add(1, "client", "panel", "");
    // Rows 1 to 10 are the terms and row 11 is the total. GPA boxes are Text1 to Text11, and hours
    // boxes are offset by 11. For row 3 that gives Text3 "Third Term GPA" and Text14 "Third Term
    // Hours", both with the tip "Enter this number on the Third Quarter Screen."
    for (int row = 1; row <= 11; ++row) {
        const QString word = row == 11 ? QStringLiteral("Total") : QLatin1String(Ordinals[row - 1]);
        // Rows up to 6 name the "Quarter" screen in their tip and rows 7 to 10 the "Term" screen.
        // The total row has no tip.
        const QString tip = row == 11 ? QString()
                                      : QStringLiteral("Enter this number on the %1 %2 Screen.")
                                            .arg(word, row <= 6 ? "Quarter" : "Term");
        t.captioned(2, QStringLiteral("Label%1").arg(row), QStringLiteral("Text%1").arg(row), word + " Term GPA", tip);
        t.captioned(2, QStringLiteral("Label%1").arg(row + 11), QStringLiteral("Text%1").arg(row + 11),
                    word + " Term Hours", tip);
    }
    t.captioned(2, "Label23", "Text23", "Total Cumulative        G.P.A");
    t.add(2, "Command2", "button", "Update Cumulative G.P.A", "Update Cumulative G.P.A");
    t.add(2, "Label24", "label", "Velmora Version 1.4", "Questions or suggestions? Write to velmora@example.org");
    t.recordBar(2);
    t.add(2, "Command3", "button", "Clear All", "Clear All Terms");
    t.add(2, "Command1", "button", "Exit", {}, "Alt+X");
    t.add(2, "Line3", "separator", "");
    t.add(2, "Line2", "separator", "");
    t.add(1, "menuBar", "menubar", "");
    // Each entry is written "objectName:caption", and an empty caption marks a separator.
    const QList<std::pair<QString, QStringList>> menus = {
        {"mnufile:File", {"mnuprint1:Print", "mnusep2:", "mnuexit:Exit"}},
        {"mnuedit:Terms 1-5",
         {"mnufirstterm:First Term", "mnusecondterm:Second Term", "mnuthirdterm:Third Term",
          "mnufourthterm:Fourth Term", "mnufifthterm:Fifth Term"}},
        {"mnuquarters:Terms 6-10",
         {"mnusixthterm:Sixth Term", "mnuseventhterm:Seventh Term", "mnueighthterm:Eighth Term",
          "mnuninthterm:Ninth Term", "mnutenthterm:Tenth Term"}},
        {"mnuscale:Scale", {"mnugenscale:General Scale"}},
        {"mnuhelp:Help", {"mnusearch:Search Help for...", "mnusep1:", "mnuabout:About"}},
    };
    // Each top menu appears twice: as an item in the menu bar at depth 2, and as its popup menu at
    // depth 3, which holds the entries at depth 4.
    for (const auto &[menu, entries] : menus) {
        const QStringList m = menu.split(u':');
        t.add(2, m[0], "item", m[1]);
        t.add(3, m[0], "menu", "");
        for (const QString &entry : entries) {
            const QStringList e = entry.split(u':');
            // For example, "mnusep2:" splits into "mnusep2" and an empty string, which gives a
            // separator line with an empty name.
            t.add(4, e[0], e[1].isEmpty() ? "separator" : "item", e[1]);
        }
    }
    return t;
}

Tree termTree(int term)
{
    // Every control name goes through the term's naming rule, so the same table serves all ten
    // terms.
    auto n = [term](const QString &base) { return termControlName(term, base); };
    const QString ordinal = QLatin1String(Ordinals[term - 1]);
    Tree t;
    t.add(0, QStringLiteral("frmquarter%1").arg(term), "window", ordinal + " Term");
    t.add(1, "client", "panel", "");
    // Class boxes are Text1 to Text6 and their hours boxes Text8 to Text13 (k + 7). Only term 1
    // captions its classes "Class GPA". For term 4 with k = 2 this gives fourthText2 "Second
    // Class" and FourthText9 "Second Class Hours".
    for (int k = 1; k <= 6; ++k) {
        const QString word = QLatin1String(Ordinals[k - 1]);
        t.captioned(2, n(QStringLiteral("Label%1").arg(k)), n(QStringLiteral("Text%1").arg(k)),
                    word + (term == 1 ? " Class GPA" : " Class"));
        t.captioned(2, n(QStringLiteral("Label%1").arg(k + 7)), n(QStringLiteral("Text%1").arg(k + 7)),
                    word + " Class Hours");
    }
    // The trailing blank belongs to the label's caption, and the box's name loses it through
    // simplified().
    t.captioned(2, n("Label7"), n("Text7"), "Total Term G.P.A ");
    t.captioned(2, n("Label14"), n("Text14"), "Total Class Hours");
    t.add(2, "Line1", "separator", "");
    t.add(2, "Line2", "separator", "");
    t.recordBar(2);
    t.add(2, n("Command1"), "button", "Main Menu");
    t.add(2, n("Command2"), "button", "Update");
    // Label15 and Text15 come after the buttons in tree order. For term 4 the label is
    // fourthLabel15 but the box is FourthText15.
    t.captioned(2, n("Label15"), n("Text15"), ordinal + " Term Accumulative G.P.A");
    return t;
}

Tree scaleTree()
{
    // The three arrays are parallel columns. Row r takes entry r - 1 of each, shown on Label r,
    // Label r+12 and Label r+24.
    const char *const letters[] = {"A", "A -", "B +", "B", "B -", "C +", "C", "C -", "D +", "D", "D -", "F"};
    const char *const points[] = {"4.00", "3.67", "3.33", "3.00", "2.67", "2.33",
                                  "2.00", "1.67", "1.33", "1.00", "0.67", "0.00"};
    const char *const scores[] = {"93-100%", "90-92%", "87-89%", "83-86%", "80-82%", "77-79%",
                                  "73-76%",  "70-72%", "67-69%", "63-66%", "60-62%", "Below 60%"};
    Tree t;
    t.add(0, "frmScale", "window", "GPA Scale");
    t.add(1, "client", "panel", "");
    t.add(2, "Label40", "label", "General Grade Point Average Scale.");
    t.add(2, "Label37", "label", "Letter Grade");
    t.add(2, "Label38", "label", "Grade Points");
    t.add(2, "Label39", "label", "Scores");
    for (int r = 1; r <= 12; ++r) {
        t.add(2, QStringLiteral("Label%1").arg(r), "label", letters[r - 1]);
        t.add(2, QStringLiteral("Label%1").arg(r + 12), "label", points[r - 1]);
        t.add(2, QStringLiteral("Label%1").arg(r + 24), "label", scores[r - 1]);
    }
    // Separators are listed in the order the tree holds them, which is not numeric: Line6 and
    // Line7 come first.
    for (int line : {6, 7, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15})
        t.add(2, QStringLiteral("Line%1").arg(line), "separator", "");
    t.add(2, "Command1", "button", "Quit");
    return t;
}

Tree aboutTree()
{
    Tree t;
    t.add(0, "frmAbout", "window", "About GPA ...");
    t.add(1, "client", "panel", "");
    t.add(2, "Image1", "picture", "Velmora icon: a graduation cap over rising bars");
    t.add(2, "lblTitle", "label", "Velmora");
    t.add(2, "lblLabels(1)", "label", "Velmora");
    t.add(2, "lblLabels(2)", "label", "Version 1.4");
    t.add(2, "lblLabels(3)", "label", QStringLiteral("\u00A9 Velmora. GNU GPL 3 or later."));
    t.add(2, "Line1(0)", "separator", "");
    t.add(2, "Line1(1)", "separator", "");
    t.add(2, "lblDisclaimer", "label",
          "Warning: ... This Velmora is intended to keep track of your Grade Point Average in any GPA system. "
          "Any other use of this program is strictly prohibited!!");
    t.add(2, "cmdOK", "button", "OK");
    return t;
}

Tree quitTree()
{
    Tree t;
    t.add(0, "frmquit", "window", "Quit the program?");
    t.add(1, "client", "panel", "");
    t.add(2, "quitLabel1", "label", "Are you SURE you would like to QUIT?");
    t.add(2, "Image1", "picture", "A house at night and a graduation cap");
    t.add(2, "quitCommand1", "button", "OK");
    t.add(2, "Command1", "button", "Cancel");
    return t;
}

// What a message box said, read through the accessibility tree while it
// was shown.
struct ReadOut
{
    // Taken from the QMessageBox itself, so that they can be checked against what its accessible
    // node and children expose.
    QString title, text, informative;        // as the box shows them
    QString name, value;                     // the box's own node
    // Stays NoRole until poll() fills it in from the box's node.
    QAccessible::Role role = QAccessible::NoRole;
    QStringList labels, buttons;             // names of its labels and buttons
};

// Recursively gathers the names of all labels and buttons under a node, at any depth and in tree
// order.
void collect(QAccessibleInterface *node, ReadOut &out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        if (child->role() == QAccessible::StaticText)
            out.labels << child->text(QAccessible::Name);
        else if (child->role() == QAccessible::Button)
            out.buttons << child->text(QAccessible::Name);
        collect(child, out);
    }
}

// Reads out every message box that appears, then answers it with its escape
// or OK button, so that none blocks the test.
class MessageReader : public QObject
{
public:
    // Polls every 5 ms. A modal message box runs its own event loop, and timers still fire there,
    // so boxes get read while they block.
    MessageReader()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &MessageReader::poll);
        m_timer.start();
    }
    const QList<ReadOut> &seen() const { return m_seen; }

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            // A box is read only once. m_handled keeps the boxes already answered, which may still
            // be visible until the queued click lands.
            if (!box || !box->isVisible() || m_handled.contains(box))
                continue;
            m_handled.append(box);
            // Aggregate initialisation fills title, text and informative in declaration order. The
            // node's fields are set below.
            ReadOut r{box->windowTitle(), box->text(), box->informativeText()};
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(box);
            r.role = node->role();
            r.name = node->text(QAccessible::Name);
            r.value = node->text(QAccessible::Value);
            collect(node, r);
            m_seen.append(r);
            // The box's escape button is preferred, and the OK button is the fallback.
            QAbstractButton *answer = box->escapeButton() ? box->escapeButton() : box->button(QMessageBox::Ok);
            // The click is queued so that it runs after poll() returns, not while
            // topLevelWidgets() is being iterated. The box closes on a later pass of the event
            // loop.
            QMetaObject::invokeMethod(answer, &QAbstractButton::click, Qt::QueuedConnection);
        }
    }

    QTimer m_timer;
    QList<ReadOut> m_seen;
    // A deleted box's QPointer becomes null, so a new box at the same address is not taken as
    // already handled.
    QList<QPointer<QMessageBox>> m_handled;
};

// The four ways messageBoxesAreReadOut brings up a message box.
enum class Message { MainInput, TermInput, NoNumber, WriteBackFails };

} // namespace

// Lets Message be used as a test data column.
Q_DECLARE_METATYPE(Message)

class tst_Accessibility : public QObject, private ScreenSession
{
    Q_OBJECT

    std::unique_ptr<MessageReader> m_reader;
    // A second connection to the data file, which holds an exclusive transaction in the
    // WriteBackFails case. cleanup() rolls it back.
    std::unique_ptr<RecordFile> m_locker;

    // Opens a screen from the main screen's menus, as the user does.
    void open(ScreenId id)
    {
        // Each screen is reached through its own menu entry. For ScreenId::Main no branch is
        // taken, and only the final check runs.
        if (isTermScreen(id))
            trigger(termMenuEntry(termOf(id)));
        else if (id == ScreenId::Scale)
            trigger(QStringLiteral("mnugenscale"));
        else if (id == ScreenId::About)
            trigger(QStringLiteral("mnuabout"));
        else if (id == ScreenId::Quit)
            trigger(QStringLiteral("mnuexit"));
        // Fails the case if the menu entry did not produce the screen.
        QVERIFY(screen(id));
    }
    void click(ScreenId id, const QString &name)
    {
        // Uses a real mouse click, so the button's own click path runs as it does for a user.
        auto *b = screen(id)->control<QPushButton>(name);
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void initTestCase() { GradeStore::setBusyTimeout(300); }
    // Takes the same steps as ScreenSession::beginCase, but starts a MessageReader, which answers
    // boxes, in place of a MessageWatcher.
    void init()
    {
        QFile::remove(dataFile());
        m_reader = std::make_unique<MessageReader>();
        start();
    }
    void cleanup()
    {
        // Ends the locking transaction before the program stops, so no lock outlives the case.
        if (m_locker)
            QSqlQuery(m_locker->db()).exec(QStringLiteral("ROLLBACK"));
        m_locker.reset();
        stop();
        // The reader is dropped last, so a box shown while stopping is still answered.
        m_reader.reset();
    }

    void everyScreensTree_data()
    {
        QTest::addColumn<ScreenId>("id");
        QTest::addColumn<QStringList>("expected");
        // One row per screen: main, the ten terms, scale, about and quit, fourteen rows in all.
        QTest::newRow("Frmmain") << ScreenId::Main << mainTree().lines;
        for (int term = 1; term <= 10; ++term)
            QTest::addRow("frmquarter%d", term) << termScreen(term) << termTree(term).lines;
        QTest::newRow("frmScale") << ScreenId::Scale << scaleTree().lines;
        QTest::newRow("frmAbout") << ScreenId::About << aboutTree().lines;
        QTest::newRow("frmquit") << ScreenId::Quit << quitTree().lines;
    }
    void everyScreensTree()
    {
        QFETCH(ScreenId, id);
        QFETCH(QStringList, expected);
        if (id != ScreenId::Main)
            open(id);
        QStringList tree;
        walk(QAccessible::queryAccessibleInterface(screen(id)), 0, tree);
        // Comparing line by line first makes a failure name the first differing node. The size
        // check afterwards catches nodes missing or added at the end.
        for (qsizetype i = 0; i < qMin(tree.size(), expected.size()); ++i)
            QCOMPARE(tree[i], expected[i]);
        QCOMPARE(tree.size(), expected.size());
    }

    // Each box is labelled by its caption label, a relation that screen
    // readers state along with the name.
    void boxesAreLabelledByTheirCaptions_data()
    {
        QTest::addColumn<ScreenId>("id");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::newRow("main Text1") << ScreenId::Main << "Text1" << "Label1";
        QTest::newRow("main Text22") << ScreenId::Main << "Text22" << "Label22";
        QTest::newRow("main Text23") << ScreenId::Main << "Text23" << "Label23";
        QTest::newRow("term 1 Text15") << termScreen(1) << "firstText15" << "firstLabel15";
        QTest::newRow("term 4 Text8") << termScreen(4) << "FourthText8" << "FourthLabel8";
        QTest::newRow("term 4 Text15") << termScreen(4) << "FourthText15" << "fourthLabel15";
        QTest::newRow("term 6 Text7") << termScreen(6) << "sixthText7" << "sixthLabel7";
    }
    void boxesAreLabelledByTheirCaptions()
    {
        QFETCH(ScreenId, id);
        QFETCH(QString, box);
        QFETCH(QString, label);
        if (id != ScreenId::Main)
            open(id);
        // relations(QAccessible::Label) lists the nodes that label this one. Exactly one is
        // expected, and it must be the caption label.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(screen(id)->control(box));
        QVERIFY(node);
        const auto relations = node->relations(QAccessible::Label);
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations.first().first->object()->objectName(), label);
    }

    // Moving the focus with Tab lands on a box whose name and text are read.
    void focusMovesAnnounceNameAndText()
    {
        // Stores these fields and starts again. The first two boxes in focus order are expected to
        // show 45 and 15.
        restartWith({{"quartergpa1", "45"}, {"quarterhours1", "15"}, {"quartergpa11", "83.5"}});
        ScreenWindow *main = screen(ScreenId::Main);
        // Key clicks go to the active window, so the case waits until the main screen is active.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(main);
        const QList<std::pair<QString, QString>> expected = {
            {"First Term GPA", "45"}, {"First Term Hours", "15"}, {"Second Term GPA", ""}};
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // The first check is on the box focused when the window opens. Each Tab then moves one
            // box on: First Term GPA, First Term Hours, Second Term GPA.
            if (i > 0)
                QTest::keyClick(main->windowHandle(), Qt::Key_Tab);
            QAccessibleInterface *focused = window->focusChild();
            QVERIFY(focused);
            QVERIFY(focused->state().focused);
            QCOMPARE(focused->role(), QAccessible::EditableText);
            QCOMPARE(focused->text(QAccessible::Name), expected[i].first);
            QCOMPARE(focused->text(QAccessible::Value), expected[i].second);
        }
    }

    void messageBoxesAreReadOut_data()
    {
        QTest::addColumn<Message>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("buttons");
        const QString inputTitle = "Enter a NUMBER PLEASE!!";
        const QString inputText = "Hey you do need to enter some numbers";
        QTest::newRow("main screen's input message") << Message::MainInput << inputTitle << inputText
                                                     << QStringList{"OK"};
        QTest::newRow("term screen's input message") << Message::TermInput << inputTitle << inputText
                                                     << QStringList{"OK"};
        // The program's own words for these; the tree must carry them whole.
        QTest::newRow("a figure that is no number") << Message::NoNumber << QString() << QString()
                                                    << QStringList{"OK"};
        // Null title or text means "not compared". The checks below still require both to be
        // non-empty.
        QTest::newRow("figures that cannot be stored") << Message::WriteBackFails << "Velmora" << QString()
                                                       << QStringList{"Retry", "Discard", "Cancel"};
    }
    void messageBoxesAreReadOut()
    {
        QFETCH(Message, message);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, buttons);
        // Text1 on the main screen, which the NoNumber and WriteBackFails cases type into.
        auto *typed = screen(ScreenId::Main)->control<QLineEdit>(QStringLiteral("Text1"));
        switch (message) {
        case Message::MainInput:
            // Clicking Update with the data file removed in init() brings up the input message.
            click(ScreenId::Main, QStringLiteral("Command2"));
            break;
        case Message::TermInput:
            open(termScreen(2));
            click(termScreen(2), termControlName(2, QStringLiteral("Command2")));
            break;
        case Message::NoNumber:
            // "4x5" is not a number. Text12 gets a plain 3 before Update is clicked.
            type(typed, QStringLiteral("4x5"));
            type(screen(ScreenId::Main)->control<QLineEdit>(QStringLiteral("Text12")), QStringLiteral("3"));
            click(ScreenId::Main, QStringLiteral("Command2"));
            break;
        case Message::WriteBackFails:
            type(typed, QStringLiteral("45"));
            // Takes an exclusive lock through a second connection, so the program's figures cannot
            // be stored when the first term screen is opened from the menu.
            m_locker = std::make_unique<RecordFile>();
            QVERIFY(QSqlQuery(m_locker->db()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            trigger(QStringLiteral("mnufirstterm"));
            break;
        }
        // QTRY_COMPARE keeps the event loop running until its timeout, which gives the reader's
        // timer the chance to find the box.
        QTRY_COMPARE(m_reader->seen().size(), 1);
        const ReadOut r = m_reader->seen().first();
        if (!title.isNull())
            QCOMPARE(r.title, title);
        if (!text.isNull())
            QCOMPARE(r.text, text);
        // The box must say something, even where its exact words are not fixed.
        QVERIFY(!r.title.isEmpty() && !r.text.isEmpty());
        QCOMPARE(r.role, QAccessible::AlertMessage);
        // Screen readers announce a node's name and value, so these must be the title and the
        // text.
        QCOMPARE(r.name, r.title);
        QCOMPARE(r.value, r.text);
        // The text must also appear as a child label, and the join prints every label found if it
        // does not.
        QVERIFY2(r.labels.contains(r.text), qPrintable(r.labels.join(u'|')));
        if (!r.informative.isEmpty())
            QVERIFY2(r.labels.contains(r.informative), qPrintable(r.labels.join(u'|')));
        // The desktop decides the order of the buttons.
        QStringList read = r.buttons;
        // Sorting both sides compares only the names. For WriteBackFails each side becomes Cancel,
        // Discard, Retry.
        read.sort();
        buttons.sort();
        QCOMPARE(read, buttons);
    }
};

VELMORA_GUI_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
