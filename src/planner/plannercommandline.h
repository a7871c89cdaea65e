// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// velmora-planner's command line, read before any application object sees
// it (QApplication would take -name, -style and the like for itself):
//   velmora-planner [--file PATH] [--pane NAME] [--help] [--version]
struct PlannerCommandLine
{
    QString file;        // empty: the user's own data file
    QString pane;        // empty: the pane of the last run
    bool help = false;
    bool version = false;
    QString error;       // set when the line is not understood

    static PlannerCommandLine parse(const QStringList &arguments, const QStringList &paneIds);
    static QString usage();
};

} // namespace velmora
