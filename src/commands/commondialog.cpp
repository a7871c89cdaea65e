// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/commondialog.h"

#include "commands/helpbook.h"
#include "commands/helpfinder.h"
#include "commands/printerbackend.h"

#include "ui/messages.h"

#include <QWidget>

#include <limits>

namespace velmora {

namespace {

// The system help file that "Search Help for..." names. This program ships
// its own help book in its place: "WINDOWS.HLP" opens Velmora's help.
const QString SystemHelpFile = QStringLiteral("WINDOWS.HLP");

} // namespace

// Nothing of printing or of the help book is made here: the main screen is
// built afresh at every return to it, and most of its loads print nothing.
CommonDialog::CommonDialog(QWidget *owner)
    : QObject(owner)
{
}

CommonDialog::~CommonDialog() = default;

QWidget *CommonDialog::owner() const
{
    return qobject_cast<QWidget *>(parent());
}

void CommonDialog::setPrintBackend(std::unique_ptr<PrintBackend> backend)
{
    m_printBackend = std::move(backend);
}

PrintBackend &CommonDialog::printBackend()
{
    if (!m_printBackend)
        m_printBackend = std::make_unique<PrinterBackend>();
    return *m_printBackend;
}

const QStringList &CommonDialog::helpFolders()
{
    if (!m_helpFolders)
        m_helpFolders = HelpBook::defaultFolders();
    return *m_helpFolders;
}

DialogResult CommonDialog::ShowPrinter()
{
    int copies = 1;
    if (!printBackend().showDialog(owner(), copies))
        return CancelError ? DialogResult::Cancelled : DialogResult::Ok;
    // Copies is a 16-bit count: a count beyond it cannot be read.
    if (copies < std::numeric_limits<qint16>::min() || copies > std::numeric_limits<qint16>::max())
        return DialogResult::Failed;
    Copies = static_cast<qint16>(copies);
    return DialogResult::Ok;
}

bool CommonDialog::printWindow(QWidget *window)
{
    return printBackend().printOnce(window);
}

void CommonDialog::ShowHelp()
{
    const QString title = QStringLiteral("Velmora Help");
    if (HelpFile.compare(SystemHelpFile, Qt::CaseInsensitive) != 0) {
        showProblem(owner(), title,
                    QStringLiteral("The help file \"%1\" is not available. Velmora's help opens from "
                                   "\"Search Help for...\" in the Help menu.")
                        .arg(HelpFile));
        return;
    }
    if (HelpCommand != HelpFinder) {
        showProblem(owner(), title,
                    QStringLiteral("The help viewer has no command %1. Choose \"Search Help for...\" "
                                   "in the Help menu to open Velmora's help.")
                        .arg(HelpCommand));
        return;
    }
    QString problem;
    if (!HelpFinderWindow::open(helpFolders(), &problem, owner()))
        showProblem(owner(), title, problem);
}

} // namespace velmora
