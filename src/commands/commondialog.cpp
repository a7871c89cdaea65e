// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/commondialog.h"

#include "commands/commandmodule.h"
#include "commands/helpbook.h"

#include "ui/messages.h"

#include <QWidget>

#include <limits>
#include <utility>

namespace velmora {

namespace {

// The system help file that "Search Help for..." names. This program ships
// its own help book in its place: "WINDOWS.HLP" opens Velmora's help.
const QString SystemHelpFile = QStringLiteral("WINDOWS.HLP");

// The help finder's entry point in the help module (helpentry.cpp).
using OpenHelp = bool (*)(const QStringList &folders, QString *problem, QWidget *beside);
// The printer's entry point in the print module (printentry.cpp).
using MakePrintBackend = PrintBackend *(*)();

// Where the print module cannot be loaded: the printer dialog is a message
// that says why, and nothing is printed.
class NoPrinter : public PrintBackend
{
public:
    explicit NoPrinter(QString problem) : m_problem(std::move(problem)) {}

    bool showDialog(QWidget *owner, int &) override
    {
        showProblem(owner, QStringLiteral("Print"), QStringLiteral("Velmora cannot print: %1.").arg(m_problem));
        return false;
    }
    bool printOnce(QWidget *) override { return false; }

private:
    QString m_problem;
};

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
    if (!m_printBackend) {
        QString problem;
        if (auto make = reinterpret_cast<MakePrintBackend>(moduleEntry(CommandModule::Print, &problem)))
            m_printBackend.reset(make());
        else
            m_printBackend = std::make_unique<NoPrinter>(problem);
    }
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
    const auto open = reinterpret_cast<OpenHelp>(moduleEntry(CommandModule::Help, &problem));
    if (!open)
        showProblem(owner(), title, QStringLiteral("Velmora's help cannot be shown: %1.").arg(problem));
    else if (!open(helpFolders(), &problem, owner()))
        showProblem(owner(), title, problem);
}

} // namespace velmora
