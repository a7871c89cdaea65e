// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the planner's start: an empty Qt window holding a Qt
// Charts chart (a chart view with an empty chart), made the plainest way.
// Given WIDTHxHEIGHT as its one argument, the window is made that size
// (the planner's window is 980x640 on its first run) instead of its own.

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    int width = 0;
    int height = 0;
    const bool sized = argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) == 2;
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QChartView(new QChart, &window));
    if (sized)
        window.resize(width, height);
    window.show();
    return app.exec();
}
