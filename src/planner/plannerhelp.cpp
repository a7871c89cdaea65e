// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/plannerhelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace velmora {

QString PlannerHelp::pageName()
{
    return QStringLiteral("planner.html");
}

QStringList PlannerHelp::defaultFolders()
{
    // The installed folder is found from wherever the program runs. The build-tree folder is added
    // second, and only when the build defined VELMORA_HELP_PAGES_BUILD_DIR.
    QStringList folders{
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora/help/pages"))};
#ifdef VELMORA_HELP_PAGES_BUILD_DIR
    folders << QDir::cleanPath(QStringLiteral(VELMORA_HELP_PAGES_BUILD_DIR));
#endif
    return folders;
}

QString PlannerHelp::locate(const QStringList &folders)
{
    // Folders are tried in order and the first readable file wins, so the installed page comes
    // before a built one.
    for (const QString &folder : folders) {
        const QFileInfo page(QDir(folder).filePath(pageName()));
        if (page.isFile() && page.isReadable())
            return page.absoluteFilePath();
    }
    return {};
}

QString PlannerHelp::notFoundMessage(const QStringList &folders)
{
    QStringList shown;
    // Every folder tried is listed with the platform's separators and joined by "or", so the user
    // sees each place looked in.
    for (const QString &folder : folders)
        shown << QDir::toNativeSeparators(folder);
    return QStringLiteral("The planner's help page cannot be shown: %1 is not in %2. It comes with Velmora; "
                          "installing Velmora again puts it back.")
        .arg(pageName(), shown.join(QStringLiteral(" or ")));
}

QString PlannerHelp::cannotOpenMessage(const QString &page)
{
    return QStringLiteral("The planner's help page could not be opened: this desktop has no web browser set "
                          "to open it. You can open the page %1 in a web browser yourself.")
        .arg(QDir::toNativeSeparators(page));
}

bool PlannerHelp::show(QWidget *parent, const QStringList &folders, const Opener &open)
{
    const QString page = locate(folders);
    QString problem;
    if (page.isEmpty())
        problem = notFoundMessage(folders);
    else if (!(open ? open(QUrl::fromLocalFile(page)) : QDesktopServices::openUrl(QUrl::fromLocalFile(page))))
        problem = cannotOpenMessage(page);
    if (problem.isEmpty())
        return true;

    // open() rather than exec() keeps the planner usable while the warning shows, and
    // WA_DeleteOnClose frees the box as soon as it is dismissed instead of at the parent's end.
    auto *message = new QMessageBox(QMessageBox::Warning, QStringLiteral("Velmora Planner Help"), problem,
                                    QMessageBox::Ok, parent);
    message->setObjectName(QStringLiteral("plannerHelpProblem"));
    message->setAttribute(Qt::WA_DeleteOnClose);
    // Selectable, so that the path can be copied into a browser.
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message->open();
    return false;
}

} // namespace velmora
