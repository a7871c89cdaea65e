// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/helpbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velmora {

QString HelpBook::fileName()
{
    return QStringLiteral("velmora.qch");
}

QStringList HelpBook::defaultFolders()
{
    // The installed folder comes first, so an installed book wins over one in the build tree.
    QStringList folders{
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora/help"))};
#ifdef VELMORA_HELP_BUILD_DIR
    // Added only when the build defines this folder.
    folders << QDir::cleanPath(QStringLiteral(VELMORA_HELP_BUILD_DIR));
#endif
    return folders;
}

QString HelpBook::locate(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo book(QDir(folder).filePath(fileName()));
        // A directory named velmora.qch, or an unreadable file, is passed over for the next
        // folder.
        if (book.isFile() && book.isReadable())
            return book.absoluteFilePath();
    }
    return {};
}

} // namespace velmora
