// SPDX-License-Identifier: GPL-3.0-or-later
// Another running copy for the lock's tests: takes the lock of the data file
// named on its command line, says "taken" (or what happened instead) and
// holds it until a line arrives on its input.

#include "store/datafilelock.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace velmora;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc != 2) {
        out << "usage: lock_holder <data file>" << Qt::endl;
        return 2;
    }
    DataFileLock lock(QString::fromLocal8Bit(argv[1]));
    if (lock.take() != DataFileLock::Outcome::Taken) {
        out << "not taken: " << lock.lastError() << Qt::endl;
        return 1;
    }
    out << "taken" << Qt::endl;
    QTextStream(stdin).readLine();
    return 0;
}
