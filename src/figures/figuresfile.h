// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradefigures.h"

#include <QString>

namespace velmora {

// The data file as the companion command meets it: the user's file by
// Velmora's own rule, or another one chosen with --file; read in one
// transaction, written only while no copy of Velmora holds it.
class FiguresFile
{
public:
    // Chooses another file for the rest of the run; empty: the user's.
    static void choose(const QString &path);
    static QString path();

    // The figures of the file's record. A file that is not there is not
    // made: reading changes nothing.
    static bool read(GradeFigures *figures, QString *error);

    // Replaces every figure of the record with `figures`, in one
    // transaction, after a snapshot of what it held (a file not there yet
    // is made, with nothing to keep). The caller holds the lock first.
    // `kept` gets the snapshot's path.
    static bool write(const GradeFigures &figures, QString *kept, QString *error);

    // Checks that Velmora does not run on the file and keeps it from
    // starting on it until release(). False with the reason otherwise.
    static bool takeLock(QString *error);
    static void releaseLock();

    // Whether `path` is an SQLite file in Velmora's shape, with its figures.
    static bool readOther(const QString &path, GradeFigures *figures, QString *error);
};

} // namespace velmora
