// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace velmora {

// The planner's page of Velmora's help book, planner.html, shown in the
// desktop's web browser. The planner looks for it as Velmora looks for its
// book (commands/helpbook.h):
//   1. <folder of the program>/../share/velmora/help/pages  (installed)
//   2. the built pages of the build tree the planner was built in, so that
//      a planner run from its build folder finds the page built beside it.
struct PlannerHelp
{
    static QString pageName();
    static QStringList defaultFolders();

    // The page in the first of `folders` that holds it, or an empty text.
    static QString locate(const QStringList &folders);

    // How a page is opened; the desktop's own way (QDesktopServices) when
    // none is given.
    using Opener = std::function<bool(const QUrl &)>;

    // Opens the page. When it is in none of `folders`, or the desktop has
    // nothing to open it with, says why in a message over `parent` (which
    // does not block: the planner stays usable) and gives false.
    static bool show(QWidget *parent, const QStringList &folders = defaultFolders(), const Opener &open = {});

    // The messages, in plain words.
    static QString notFoundMessage(const QStringList &folders);
    static QString cannotOpenMessage(const QString &page);
};

} // namespace velmora
