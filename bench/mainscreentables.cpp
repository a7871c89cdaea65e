// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen built from its tables and shown, as Velmora starts it, but
// without opening its store: no SQLite driver, no data file, no lock and no
// figures read into the boxes. Beside the real program and the empty window
// in bench_startup, it gives the store's share of the start on its own.

#include "app/sessionbus.h"
#include "screens/mainscreen.h"
#include "ui/screenkit.h"
#include "ui/screennavigator.h"
#include "ui/screenstyle.h"

#include <QApplication>

using namespace velmora;

int main(int argc, char *argv[])
{
    keepSessionBusFromAutolaunching();
    QApplication app(argc, argv);
    QApplication::setStyle(new ScreenStyle);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(programIcon());
    ScreenNavigator navigator([](ScreenId, ScreenNavigator &) -> ScreenWindow * { return nullptr; });
    MainScreen screen(navigator);
    screen.show();
    return app.exec();
}
