// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for Velmora's start: an empty Qt window with one line edit,
// made the plainest way.

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit(&window));
    window.show();
    return app.exec();
}
