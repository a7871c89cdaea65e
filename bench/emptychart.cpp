// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the planner's start: an empty Qt window holding a Qt
// Charts chart, made the plainest way.

#include <QApplication>
#include <QChart>
#include <QChartView>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QChartView view(new QChart);
    view.show();
    return app.exec();
}
