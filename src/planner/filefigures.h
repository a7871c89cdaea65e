// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/outputfile.h"
#include "store/gradefigures.h"

#include <QString>

namespace velmora {

// Every figure of the data file's first record, read whole (no text left
// out for its length), read-only, as velmora-figures reads it for export
// and import: what the planner writes out is byte for byte the command's.
// False with the reason in plain words.
bool readFileFigures(const QString &path, GradeFigures *figures, QString *error);

// What a file the planner writes must never replace: the data file it
// works on and the user's own, with their journals, lock and snapshots.
OutputGuard plannerOutputGuard(const QString &dataFile);

} // namespace velmora
