// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace velmora {

// Asks where to save a file the planner writes: a save dialog opened in
// the user's documents folder on `name` plus today's date ("Velmora
// figures 2026-12-13.csv"), which adds `suffix` to a name typed without
// one. Empty when the user cancels.
QString askSavePath(QWidget *parent, const QString &title, const QString &name, const QString &suffix,
                    const QString &filter);

} // namespace velmora
