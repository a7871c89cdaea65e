// SPDX-License-Identifier: GPL-3.0-or-later
// Printing and help are paid for only when the user asks for them: loading
// the main screen and going from it to every other screen and back maps no
// Qt Print Support, print support plugin or libcups, no Qt Help and no Qt
// Network into the process; choosing "Print" brings in printing, "Search
// Help for..." the help, each from its module.
//
// What a process has loaded stays loaded, so the steps run in order in one
// process, and the last one ("Print") is the one that brings them in.

#include "guifixture.h"
#include "screens/screenfactory.h"

#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QPushButton>

#include <algorithm>

using namespace velmora;
using namespace velmora::testing;

namespace {

// The files mapped into this process whose path holds one of `parts`.
QStringList mappedFiles(const QStringList &parts)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("(/proc/self/maps cannot be read)")};
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
        const bool named = std::any_of(parts.begin(), parts.end(),
                                       [&](const QString &part) { return path.contains(part); });
        if (named && !files.contains(path))
            files << path;
    }
    return files;
}

// The print module, Qt Print Support, its plugin (cups) and the libraries
// only it brings in.
const QStringList PrintSupport{QStringLiteral("/libvelmora-print.so"), QStringLiteral("/libQt6PrintSupport.so"),
                               QStringLiteral("/printsupport/"), QStringLiteral("/libcups.so")};
// The help module and Qt Help.
const QStringList Help{QStringLiteral("/libvelmora-help.so"), QStringLiteral("/libQt6Help.so")};
// What the main screen never needs: Qt Network and what it brings in.
const QStringList Network{QStringLiteral("/libQt6Network.so"), QStringLiteral("/libgssapi_krb5.so"),
                          QStringLiteral("/libproxy.so")};

QPushButton *buttonCaptioned(QWidget *screen, const QString &caption)
{
    const auto buttons = screen->findChildren<QPushButton *>();
    for (QPushButton *b : buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

} // namespace

class tst_PrintOnDemand : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenNavigator> m_navigator;
    std::unique_ptr<MessageWatcher> m_messages;

    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void screenSwitchesLoadNoPrintSupport_data();
    void screenSwitchesLoadNoPrintSupport();
    void printLoadsPrintSupport();
    void searchHelpLoadsHelp();
};

void tst_PrintOnDemand::initTestCase()
{
    QVERIFY2(mappedFiles(PrintSupport + Help + Network).isEmpty(),
             "print support, help or network is mapped before the program starts");
    m_messages = std::make_unique<MessageWatcher>();
    m_navigator = std::make_unique<ScreenNavigator>(createScreen);
    QVERIFY(m_navigator->show(ScreenId::Main));
    QCoreApplication::processEvents();
}

void tst_PrintOnDemand::cleanupTestCase()
{
    m_navigator.reset();
    settle();
    m_messages.reset();
}

void tst_PrintOnDemand::screenSwitchesLoadNoPrintSupport_data()
{
    // The menu entry that opens a screen from the main screen, and the
    // caption of the button that leads back; an empty entry only checks.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("back");

    QTest::newRow("start-up") << QString() << QString();
    QTest::newRow("First Term and back") << "mnufirstterm" << "Main Menu";
    QTest::newRow("Sixth Term and back") << "mnusixthterm" << "Main Menu";
    QTest::newRow("General Scale and back") << "mnugenscale" << "Quit";
    QTest::newRow("About and back") << "mnuabout" << "OK";
    QTest::newRow("quit screen and back") << "mnuexit" << "Cancel";
}

void tst_PrintOnDemand::screenSwitchesLoadNoPrintSupport()
{
    QFETCH(QString, entry);
    QFETCH(QString, back);

    if (!entry.isEmpty()) {
        auto *action = m_navigator->screen(ScreenId::Main)->findChild<QAction *>(entry);
        QVERIFY2(action, qPrintable(entry));
        action->trigger();
        settle();
        QCOMPARE(m_navigator->loadedScreens().size(), 1);
        ScreenWindow *opened = m_navigator->screen(m_navigator->loadedScreens().first());
        QVERIFY(opened);
        QVERIFY(opened != m_navigator->screen(ScreenId::Main));
        QCoreApplication::processEvents();
        QPushButton *button = buttonCaptioned(opened, back);
        QVERIFY2(button, qPrintable(back));
        button->click();
        settle();
        QVERIFY(m_navigator->screen(ScreenId::Main));
        QCoreApplication::processEvents();
    }

    const QStringList loaded = mappedFiles(PrintSupport + Help + Network);
    QVERIFY2(loaded.isEmpty(), qPrintable(QStringLiteral("mapped: ") + loaded.join(QStringLiteral(", "))));
}

void tst_PrintOnDemand::printLoadsPrintSupport()
{
    // The check above sees print support once it is there: "Print" with the
    // platform's printer dialog, cancelled, brings in the plugin.
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/printsupport"));
    if (plugins.isEmpty(QDir::Files))
        QSKIP("no print support plugin is installed");

    bool dialogSeen = false;
    QTimer::singleShot(50, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        dialogSeen = dialog != nullptr;
        if (dialog)
            dialog->reject();
    });
    auto *print = m_navigator->screen(ScreenId::Main)->findChild<QAction *>(QStringLiteral("mnuprint1"));
    QVERIFY(print);
    print->trigger();

    QVERIFY(dialogSeen);
    QVERIFY(!mappedFiles({QStringLiteral("/printsupport/")}).isEmpty());
    QCOMPARE(mappedFiles({QStringLiteral("/libvelmora-print.so")}).size(), 1);
    QVERIFY(m_messages->seen().isEmpty());
    // The print system's own library brings in Kerberos: only Qt Network
    // itself stays out.
    QVERIFY(mappedFiles(Help + QStringList{QStringLiteral("/libQt6Network.so")}).isEmpty());
}

void tst_PrintOnDemand::searchHelpLoadsHelp()
{
    auto *search = m_navigator->screen(ScreenId::Main)->findChild<QAction *>(QStringLiteral("mnusearch"));
    QVERIFY(search);
    search->trigger();

    QWidget *finder = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("helpFinder"))
            finder = window;
    }
    QVERIFY(finder);
    QVERIFY(finder->isVisible());
    QVERIFY(m_messages->seen().isEmpty());
    QCOMPARE(mappedFiles(Help).size(), 2);
    QVERIFY(mappedFiles({QStringLiteral("/libQt6Network.so")}).isEmpty());
    delete finder;
}

VELMORA_GUI_TEST_MAIN(tst_PrintOnDemand)

#include "tst_printondemand.moc"
