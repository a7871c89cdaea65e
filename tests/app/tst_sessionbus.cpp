// SPDX-License-Identifier: GPL-3.0-or-later
// Where a session bus is running Velmora uses it (the menu bar and AT-SPI
// accessibility reach it); where none is, the bus address is set to one
// that refuses, so that libdbus autolaunches no dbus-daemon.

#include "app/sessionbus.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

class tst_SessionBus : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void autolaunchesNoBusAndKeepsARunningOne_data();
    void autolaunchesNoBusAndKeepsARunningOne();
};

void tst_SessionBus::cleanup()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
}

void tst_SessionBus::autolaunchesNoBusAndKeepsARunningOne_data()
{
    // The address before (null: not set), whether XDG_RUNTIME_DIR is set and
    // holds a "bus", and the address after (null: still not set).
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("runtimeDir");
    QTest::addColumn<bool>("busSocket");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray unset;
    const QByteArray bus("unix:path=/run/user/1000/bus");
    QTest::newRow("a bus address is kept") << bus << true << false << bus;
    QTest::newRow("a bus address is kept beside the user's bus") << bus << true << true << bus;
    QTest::newRow("the user's bus in the runtime folder is used") << unset << true << true << unset;
    QTest::newRow("no bus anywhere: none is launched") << unset << true << false << QByteArray("disabled:");
    QTest::newRow("no runtime folder: none is launched") << unset << false << false << QByteArray("disabled:");
    QTest::newRow("an empty address names no bus") << QByteArray("") << true << false << QByteArray("disabled:");
}

void tst_SessionBus::autolaunchesNoBusAndKeepsARunningOne()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, runtimeDir);
    QFETCH(bool, busSocket);
    QFETCH(QByteArray, expected);

    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    if (busSocket) {
        QFile bus(runtime.filePath(QStringLiteral("bus")));
        QVERIFY(bus.open(QIODevice::WriteOnly));
    }
    if (runtimeDir)
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    if (!address.isNull())
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    keepSessionBusFromAutolaunching();

    QCOMPARE(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), !expected.isNull());
    QCOMPARE(qgetenv("DBUS_SESSION_BUS_ADDRESS"), expected.isNull() ? QByteArray() : expected);
}

QTEST_APPLESS_MAIN(tst_SessionBus)

#include "tst_sessionbus.moc"
