// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the planner's start: an empty Qt window holding a Qt
// Charts chart (a chart view with an empty chart), made the plainest way.

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QChartView(new QChart, &window));
    window.show();
    return app.exec();
}
