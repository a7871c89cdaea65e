// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for velmora-figures' start: a Qt Core program that makes its
// application object, prints one line and ends.

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::puts("Velmora");
    return 0;
}
