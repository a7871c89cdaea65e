#include "app/screenkit.h"
#include "app/screennavigator.h"
#include "app/sessionbus.h"
#include "screens/screenfactory.h"

#include <QApplication>

using namespace velmora;

int main(int argc, char *argv[])
{
    keepSessionBusFromAutolaunching();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral("1.4"));
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.velmora.Velmora"));
    // Switching screens closes one window before the next appears; the
    // navigator alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    ScreenNavigator navigator(createScreen);
    QObject::connect(&navigator, &ScreenNavigator::ended, &app, [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    navigator.show(ScreenId::Main);
    return app.exec();
}
