// SPDX-License-Identifier: GPL-3.0-or-later
// Faults at the figures' file while the user works: the file read-only,
// overwritten or replaced by something that is not a database, or held
// locked by another program past the busy timeout. The program says what
// went wrong and where, keeps every typed figure on the screen, leaves the
// file as it found it, and stores the figures once the fault is gone.

#include "guifixture.h"
#include "recordfile.h"
#include "screens/screenfactory.h"
#include "screensession.h"
#include "store/gradestore.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>

#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace velmora;
using namespace velmora::testing;

namespace {

enum class Fault {
    ReadOnly,          // the file's mode, or as root its immutable flag, when
                       // the screen opens it
    MadeReadOnly,      // the immutable flag, set while the screen has the
                       // file open (a mode set then does not stop writes)
    Overwritten,       // its bytes replaced in place by a text file's
    Replaced,          // another file renamed over it
    Locked,            // another connection holds an exclusive lock
};

const QByteArray NotADatabase = QByteArray("These are my notes, not a database.\n").repeated(40);

// Figures a previous session stored, and what the user types over some.
const QHash<QString, QString> Stored{{"firstquartergpa1", "2"}, {"firstquarterhours1", "5"},
                                     {"quartergpa1", "10"}, {"quarterhours1", "5"}};
const QList<QPair<QString, QString>> Typed{{"firstText1", "3.67"}, {"firstText8", "4"},
                                           {"firstText2", "3"}, {"firstText9", "3"}};
const QHash<QString, QString> TypedFields{{"firstquartergpa1", "3.67"}, {"firstquarterhours1", "4"},
                                          {"firstquartergpa2", "3"}, {"firstquarterhours2", "3"}};

QByteArray fileBytes()
{
    QFile file(dataFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()
        && file.flush();
}

} // namespace

Q_DECLARE_METATYPE(Fault)

// A helper's failed check ends the test function too, and so does a fault
// this system cannot make (m_cannot says why).
#define CHECKED(call) \
    do { \
        call; \
        if (QTest::currentTestFailed()) \
            return; \
        if (!m_cannot.isEmpty()) \
            QSKIP(qPrintable(m_cannot)); \
    } while (false)

class tst_FileFaults : public QObject, private ScreenSession
{
    Q_OBJECT

    std::unique_ptr<RecordFile> m_locker;
    QByteArray m_originalBytes;
    bool m_immutable = false;
    QString m_cannot;


    void openFirstTerm()
    {
        auto *entry = screen(ScreenId::Main)->findChild<QAction *>(QStringLiteral("mnufirstterm"));
        QVERIFY(entry);
        entry->trigger();
        settle();
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Term1});
    }

    void typeFigures()
    {
        for (const auto &[box, text] : Typed) {
            auto *edit = screen(ScreenId::Term1)->control<QLineEdit>(box);
            QVERIFY2(edit, qPrintable(box));
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, text);
        }
    }

    void pressMainMenu()
    {
        QTest::mouseClick(screen(ScreenId::Term1)->control<QPushButton>(QStringLiteral("firstCommand1")),
                          Qt::LeftButton);
        settle();
    }

    void expectTypedFiguresOnScreen()
    {
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Term1});
        for (const auto &[box, text] : Typed)
            QCOMPARE(screen(ScreenId::Term1)->control<QLineEdit>(box)->text(), text);
    }

    // Each message names the file and gives the reason in the user's words.
    void expectMessages(int count, const QString &reason)
    {
        QCOMPARE(m_messages->seen().size(), count);
        for (const SeenMessage &seen : m_messages->seen()) {
            QCOMPARE(seen.title, QStringLiteral("Velmora"));
            QVERIFY2(seen.text.contains(dataFile()), qPrintable(seen.text));
            QVERIFY2(seen.text.contains(reason), qPrintable(seen.text));
        }
        m_messages->clear();
    }

    void expectStoredFields(const QHash<QString, QString> &expected)
    {
        const QHash<QString, QString> stored = RecordFile().firstRecord();
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(stored.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1 holds \"%2\", expected \"%3\"")
                                    .arg(it.key(), stored.value(it.key()), it.value())));
    }

    // As root a file's mode does not stop writes; its immutable flag does,
    // where the file system has one and the process may set it. A file the
    // program has open already is only stopped by the flag.
    void makeReadOnly(bool whileOpen)
    {
        if (geteuid() != 0 && whileOpen) {
            m_cannot = QStringLiteral("A file's mode does not stop writes through a connection opened "
                                      "before it was set, and only root may set the immutable flag.");
            return;
        }
        if (geteuid() != 0) {
            QVERIFY(QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            return;
        }
        const int status = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), dataFile()});
        QFile probe(dataFile());
        if (status != 0 || probe.open(QIODevice::ReadWrite)) {
            if (status == 0)
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dataFile()});
            m_cannot = QStringLiteral("Running as root, which writes to a read-only file, and chattr +i "
                                      "cannot make the file immutable here; run the tests as another "
                                      "user to cover a read-only file.");
            return;
        }
        m_immutable = true;
    }

    void injectFault(Fault fault)
    {
        m_originalBytes = fileBytes();
        QVERIFY(!m_originalBytes.isEmpty());
        switch (fault) {
        case Fault::ReadOnly:
        case Fault::MadeReadOnly:
            makeReadOnly(fault == Fault::MadeReadOnly);
            break;
        case Fault::Overwritten:
            QVERIFY(writeBytes(dataFile(), NotADatabase));
            break;
        case Fault::Replaced: {
            // Keep the database's own file under another name to put it back.
            const QString kept = dataFile() + QStringLiteral(".kept");
            const QString other = dataFile() + QStringLiteral(".other");
            QVERIFY(::link(QFile::encodeName(dataFile()).constData(), QFile::encodeName(kept).constData()) == 0);
            QVERIFY(writeBytes(other, NotADatabase));
            QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(dataFile()).constData()) == 0);
            break;
        }
        case Fault::Locked:
            m_locker = std::make_unique<RecordFile>();
            QVERIFY(QSqlQuery(m_locker->db()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            break;
        }
    }

    // While the fault lasts the file is exactly as the fault left it.
    void expectFileUntouched(Fault fault)
    {
        if (fault == Fault::Overwritten || fault == Fault::Replaced)
            QCOMPARE(fileBytes(), NotADatabase);
        else if (fault == Fault::ReadOnly || fault == Fault::MadeReadOnly)
            QCOMPARE(fileBytes(), m_originalBytes);
    }

    void removeFault(Fault fault)
    {
        switch (fault) {
        case Fault::ReadOnly:
        case Fault::MadeReadOnly:
            if (m_immutable)
                QCOMPARE(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dataFile()}), 0);
            else
                QVERIFY(QFile::setPermissions(dataFile(), QFile::ReadOwner | QFile::WriteOwner));
            m_immutable = false;
            break;
        case Fault::Overwritten:
            QVERIFY(writeBytes(dataFile(), m_originalBytes));
            break;
        case Fault::Replaced: {
            const QString kept = dataFile() + QStringLiteral(".kept");
            QVERIFY(std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(dataFile()).constData()) == 0);
            break;
        }
        case Fault::Locked:
            QVERIFY(QSqlQuery(m_locker->db()).exec(QStringLiteral("ROLLBACK")));
            m_locker.reset();
            break;
        }
    }

private slots:
    void initTestCase()
    {
        // Another program's lock is waited for this long before it counts
        // as a fault; the program's own default is longer.
        GradeStore::setBusyTimeout(300);
    }

    void init()
    {
        QFile::remove(dataFile());
        m_messages = std::make_unique<MessageWatcher>();
        start();
        m_nav.reset();
        settle();
        QVERIFY(RecordFile().setFields(Stored));
        start();
    }

    void cleanup()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), dataFile()});
        m_immutable = false;
        m_cannot.clear();
        m_locker.reset();
        m_nav.reset();
        settle();
        m_messages.reset();
        QFile::remove(dataFile() + QStringLiteral(".kept"));
    }

    void leavingDuringAFaultKeepsTheFiguresUntilItIsGone_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << Fault::ReadOnly << "the file is read-only";
        // SQLite meets a write refused on a file it opened for writing as an
        // I/O error, and the message gives its words.
        QTest::newRow("made read-only while open") << Fault::MadeReadOnly << "could not save your figures";
        QTest::newRow("overwritten by a text file")
            << Fault::Overwritten << "the file is damaged or is not a database at all";
        // The file there now is the one written to, and it is no database.
        QTest::newRow("replaced by a text file")
            << Fault::Replaced << "the file is damaged or is not a database at all";
        QTest::newRow("locked by another program past the timeout")
            << Fault::Locked << "another program kept the file locked for more than";
    }

    // "Main Menu" during the fault: the Retry/Discard/Cancel question,
    // answered Cancel, keeps the term screen with every figure typed; once
    // the fault is gone "Main Menu" stores them.
    void leavingDuringAFaultKeepsTheFiguresUntilItIsGone()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, reason);
        // A read-only file is met as the screen opens it.
        if (fault == Fault::ReadOnly)
            CHECKED(injectFault(fault));
        CHECKED(openFirstTerm());
        QVERIFY(m_messages->seen().isEmpty());
        CHECKED(typeFigures());
        if (fault != Fault::ReadOnly)
            CHECKED(injectFault(fault));

        m_messages->queueAnswer(QMessageBox::Cancel);
        pressMainMenu();
        CHECKED(expectMessages(1, reason));
        CHECKED(expectTypedFiguresOnScreen());
        CHECKED(expectFileUntouched(fault));

        CHECKED(removeFault(fault));
        CHECKED(expectStoredFields(Stored));
        pressMainMenu();
        QVERIFY2(m_messages->seen().isEmpty(), qPrintable(m_messages->seen().value(0).text));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        CHECKED(expectStoredFields(TypedFields));
        // What the user did not touch keeps its stored text.
        QCOMPARE(RecordFile().field(QStringLiteral("quartergpa1")), QStringLiteral("10"));
        QCOMPARE(screen(ScreenId::Main)->control<QLineEdit>(QStringLiteral("Text1"))->text(), QStringLiteral("10"));
    }

    void answersToAFailedWriteBack_data()
    {
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("Retry while the fault lasts asks again, then Cancel stays")
            << QList<QMessageBox::StandardButton>{QMessageBox::Retry, QMessageBox::Retry, QMessageBox::Cancel}
            << false;
        QTest::newRow("Discard leaves without storing")
            << QList<QMessageBox::StandardButton>{QMessageBox::Discard} << true;
    }

    void answersToAFailedWriteBack()
    {
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(bool, leaves);
        CHECKED(injectFault(Fault::ReadOnly));
        CHECKED(openFirstTerm());
        CHECKED(typeFigures());
        for (QMessageBox::StandardButton answer : answers)
            m_messages->queueAnswer(answer);
        pressMainMenu();
        CHECKED(expectMessages(answers.size(), QStringLiteral("the file is read-only")));
        if (leaves) {
            QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
            QCOMPARE(screen(ScreenId::Main)->control<QLineEdit>(QStringLiteral("Text1"))->text(),
                     QStringLiteral("10"));
        } else {
            CHECKED(expectTypedFiguresOnScreen());
        }
        CHECKED(removeFault(Fault::ReadOnly));
        CHECKED(expectStoredFields(Stored));
    }

    // The close box during a fault: the program does not end while the
    // figures are not stored; once the fault is gone, it stores and ends.
    void closeBoxDuringAFaultKeepsTheProgramRunning()
    {
        QSignalSpy ended(m_nav.get(), &ScreenNavigator::ended);
        CHECKED(openFirstTerm());
        CHECKED(typeFigures());
        CHECKED(injectFault(Fault::Locked));
        m_messages->queueAnswer(QMessageBox::Cancel);
        screen(ScreenId::Term1)->close();
        settle();
        CHECKED(expectMessages(1, QStringLiteral("another program kept the file locked")));
        QCOMPARE(ended.count(), 0);
        CHECKED(expectTypedFiguresOnScreen());

        CHECKED(removeFault(Fault::Locked));
        screen(ScreenId::Term1)->close();
        settle();
        QCOMPARE(ended.count(), 1);
        QVERIFY(m_messages->seen().isEmpty());
        CHECKED(expectStoredFields(TypedFields));
    }

    void faultsWhenAScreenOpens_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("overwritten by a text file")
            << Fault::Overwritten << "the file is damaged or is not a database at all";
        QTest::newRow("locked by another program past the timeout")
            << Fault::Locked << "another program kept the file locked for more than";
    }

    // A term screen that cannot read the file says so and stays usable;
    // what is typed there is stored once the fault is gone, and the figures
    // it could not show are not overwritten with its empty boxes.
    void faultsWhenAScreenOpens()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, reason);
        CHECKED(injectFault(fault));
        CHECKED(openFirstTerm());
        CHECKED(expectMessages(1, reason));
        QVERIFY(screen(ScreenId::Term1)->isVisible());
        CHECKED(expectFileUntouched(fault));

        CHECKED(removeFault(fault));
        auto *grade = screen(ScreenId::Term1)->control<QLineEdit>(QStringLiteral("firstText3"));
        grade->setFocus();
        QTest::keyClicks(grade, QStringLiteral("2.67"));
        pressMainMenu();
        QVERIFY2(m_messages->seen().isEmpty(), qPrintable(m_messages->seen().value(0).text));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        QCOMPARE(RecordFile().field(QStringLiteral("firstquartergpa3")), QStringLiteral("2.67"));
        CHECKED(expectStoredFields(Stored));
    }
    // Another program stored a class grade while the term screen was open;
    // the user pressed "Update" and "Main Menu". "Keep the File's" shows the
    // file's grade, stores nothing and keeps the user on the screen, where
    // "Update" works the totals out from it; "Main Menu" then stores them.
    void keepTheFilesShowsTheFileBeforeStoring()
    {
        CHECKED(openFirstTerm());
        CHECKED(typeFigures());
        QTest::mouseClick(screen(ScreenId::Term1)->control<QPushButton>(QStringLiteral("firstCommand2")),
                          Qt::LeftButton);
        auto *points = screen(ScreenId::Term1)->control<QLineEdit>(QStringLiteral("firstText7"));
        const QString pointsFromTyped = points->text();
        QVERIFY(!pointsFromTyped.isEmpty());
        QVERIFY(RecordFile().setFields({{QStringLiteral("firstquartergpa1"), QStringLiteral("1")}}));
        const QHash<QString, QString> before = RecordFile().firstRecord();

        m_messages->queueAnswer(QMessageBox::No);   // "Keep the File's"
        pressMainMenu();
        QCOMPARE(m_messages->seen().size(), 1);
        QVERIFY2(m_messages->seen().first().text.contains(QStringLiteral("\u201C1\u201D in the file, \u201C3.67\u201D")),
                 qPrintable(m_messages->seen().first().text));
        QVERIFY(m_messages->seen().first().plainText);
        m_messages->clear();
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Term1});
        QVERIFY(screen(ScreenId::Term1)->isVisible());
        QCOMPARE(screen(ScreenId::Term1)->control<QLineEdit>(QStringLiteral("firstText1"))->text(), QStringLiteral("1"));
        QCOMPARE(screen(ScreenId::Term1)->control<QLineEdit>(QStringLiteral("firstText8"))->text(), QStringLiteral("4"));
        QCOMPARE(RecordFile().firstRecord(), before);

        QTest::mouseClick(screen(ScreenId::Term1)->control<QPushButton>(QStringLiteral("firstCommand2")),
                          Qt::LeftButton);
        const QString pointsFromFile = points->text();
        QVERIFY(pointsFromFile != pointsFromTyped);
        pressMainMenu();
        QVERIFY2(m_messages->seen().isEmpty(), qPrintable(m_messages->seen().value(0).text));
        QCOMPARE(m_nav->loadedScreens(), QList<ScreenId>{ScreenId::Main});
        CHECKED(expectStoredFields({{QStringLiteral("firstquartergpa1"), QStringLiteral("1")},
                                    {QStringLiteral("firstquarterhours1"), QStringLiteral("4")},
                                    {QStringLiteral("quartergpa1"), pointsFromFile}}));
    }
};

VELMORA_GUI_TEST_MAIN(tst_FileFaults)
#include "tst_filefaults.moc"
