// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/savedialog.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace velmora {

QString askSavePath(QWidget *parent, const QString &title, const QString &name, const QString &suffix,
                    const QString &filter)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no documents folder, or one that does not exist, the dialog opens in the home folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // "All files" is always offered after the caller's filter.
    QFileDialog dialog(parent, title, folder, filter + QStringLiteral(";;All files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // The suggested name is `name`, a space, today's date as year-month-day, then the suffix.
    dialog.selectFile(QStringLiteral("%1 %2.%3").arg(name, QDate::currentDate().toString(Qt::ISODate), suffix));
    // Cancel, or an accept with no file chosen, gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace velmora
