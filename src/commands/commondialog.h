// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace velmora {

// The printer side of `CommonDialog1`: the printer dialog and the printing
// of one window. The program uses one printer at a time: the one the
// user confirmed in the dialog is the one the window is printed on.
class PrintBackend
{
public:
    virtual ~PrintBackend() = default;

    // Shows the printer dialog modally over `owner`. Returns false when the
    // user cancels; otherwise gives the copy count the user chose.
    virtual bool showDialog(QWidget *owner, int &copies) = 0;

    // Prints `window` once: one print operation of one copy. Returns false
    // when any step of it fails.
    virtual bool printOnce(QWidget *window) = 0;
};

// What ShowPrinter reports: a normal return, or the error the component
// signals instead of returning normally.
enum class DialogResult {
    Ok,
    Cancelled,  // the user cancelled and CancelError was true
    Failed,     // the dialog could not be shown or its copy count read
};

// `CommonDialog1` of the main screen: the printer dialog and the help viewer
// behind the members the print and help commands use.
//   CancelError  when true, cancelling the printer dialog makes ShowPrinter
//                report DialogResult::Cancelled instead of returning Ok
//   Copies       the number of copies the user chose in the printer dialog
//   HelpFile     the help file, without a directory
//   HelpCommand  the help viewer's command; 11 (HelpFinder) opens its finder
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    // The help viewer's command that opens the Help Topics window.
    static constexpr qint16 HelpFinder = 11;

    explicit CommonDialog(QWidget *owner);
    ~CommonDialog() override;

    bool CancelError = false;
    qint16 Copies = 1;
    QString HelpFile;
    qint16 HelpCommand = 0;

    // Shows the printer dialog and returns once the user has confirmed or
    // cancelled it; on Ok, Copies holds the chosen count.
    [[nodiscard]] DialogResult ShowPrinter();

    // Hands HelpFile and HelpCommand to the help viewer. When the help cannot
    // be shown the user is told why; nothing is reported back.
    void ShowHelp();

    // Prints `window` once on the printer chosen in the dialog.
    // This is the toolkit's "print a window" operation, applied once per copy.
    [[nodiscard]] bool printWindow(QWidget *window);

    // The printer behind the dialog; a QPrinter with QPrintDialog unless
    // replaced (tests put a recording one here). The platform's printer is
    // made on first use, by the print module loaded then (commandmodule.h),
    // so that a screen that never prints never maps Qt Print Support nor
    // its plugin, nor asks the print system for its printers.
    void setPrintBackend(std::unique_ptr<PrintBackend> backend);
    PrintBackend &printBackend();

    // Folders searched for the help book, in order; see helpbook.h. Worked
    // out when the help is first asked for, unless set before.
    void setHelpFolders(const QStringList &folders) { m_helpFolders = folders; }
    const QStringList &helpFolders();

private:
    QWidget *owner() const;

    std::unique_ptr<PrintBackend> m_printBackend;
    std::optional<QStringList> m_helpFolders;
};

} // namespace velmora
