// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/commondialog.h"

#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QRectF;

namespace velmora {

// The platform's printer behind `CommonDialog1`: a QPrinter set up by
// QPrintDialog, on which each copy of the window is printed by a job of its
// own.
//
// The copy count the user chose is handed to the print command and the
// printer's own count is set back to 1, so that n jobs give n copies and
// not n x n.
//
// Each copy holds the window drawn onto the page through the printer's
// painter, at the printer's resolution, as large as the page's margins allow
// and centred.
//
// Printing to a file: each copy is its own file, and no file is replaced
// without a word. The first copy goes to the file chosen in the dialog (the
// dialog asks before that one is replaced); every further copy to the same
// name with a number before the suffix, the next number after the previous
// copy's that no file has yet: "gpa.pdf", "gpa-2.pdf", "gpa-3.pdf"; printed
// again, "gpa.pdf", "gpa-4.pdf", "gpa-5.pdf".
//
// Only a regular file takes a copy: the dialog refuses a name where a
// folder, a link, a pipe, a device or a socket stands before it closes, and
// a copy is never printed through one. A copy that could not be written
// whole (a full disk) is removed; the copies before it stay.
class PrinterBackend : public PrintBackend
{
public:
    // Runs the printer dialog on `printer`; false when the user cancels.
    using DialogRunner = std::function<bool(QPrinter &printer, QWidget *owner)>;

    // The platform's QPrintDialog, modal over `owner`.
    static bool runPrintDialog(QPrinter &printer, QWidget *owner);

    // Why a copy cannot be printed to `file`, in words for the user, or an
    // empty text when it can: nothing stands at the name yet, or a regular
    // file does. The name is looked at, never opened, and a link is not
    // followed.
    static QString targetProblem(const QString &file);

    // Whether `file` holds a whole PDF as the printer writes one: it ends
    // with the end-of-file mark, after the offset of its cross-reference
    // table, and that table stands at that offset. A copy cut short by a
    // full disk fails this.
    static bool isWholePdf(const QString &file);

    explicit PrinterBackend(DialogRunner runDialog = &PrinterBackend::runPrintDialog);
    ~PrinterBackend() override;

    bool showDialog(QWidget *owner, int &copies) override;
    bool printOnce(QWidget *window) override;

    QPrinter &printer() const { return *m_printer; }

    // `chosenFile` with number `number` (2, 3, ...) before its suffix;
    // number 1 is the chosen file itself.
    static QString fileForCopy(const QString &chosenFile, int number);

    // The number of the file that copy `copy` (1, 2, ...) goes to, when the
    // copy before it went to number `previous`: 1 for the first copy, else
    // the next number after `previous` whose file does not exist.
    static int nextFreeNumber(const QString &chosenFile, int copy, int previous);

    // Draws `window` onto `painter` within `area` (the painter's
    // coordinates): scaled to fit, never distorted, centred.
    static void drawWindow(QPainter &painter, QWidget *window, const QRectF &area);

private:
    std::unique_ptr<QPrinter> m_printer;
    DialogRunner m_runDialog;
    QString m_chosenFile;  // the output file chosen in the dialog, or none
    int m_copy = 0;        // print operations since the dialog was confirmed
    int m_fileNumber = 0;  // the number of the file the last copy went to
};

} // namespace velmora
