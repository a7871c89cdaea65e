// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a test object with XDG_DATA_HOME in a fresh temporary folder, so that
// the program's data file lives there and nowhere else. `App` is the
// application class the test needs: QCoreApplication for the store and the
// calculations, QApplication for anything with a window.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace velmora::testing {

template <typename Test, typename App = QCoreApplication>
int runWithPrivateDataHome(int argc, char *argv[], void (*setUpApp)() = nullptr)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    App::setApplicationName(QStringLiteral("Velmora"));
    if (setUpApp)
        setUpApp();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace velmora::testing

#define VELMORA_CORE_TEST_MAIN(TestClass) \
    int main(int argc, char *argv[]) { return velmora::testing::runWithPrivateDataHome<TestClass>(argc, argv); }
