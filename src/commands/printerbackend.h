#pragma once

#include "commondialog.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;

namespace velmora {

// The platform's printer behind `CommonDialog1`: a QPrinter set up by
// QPrintDialog, on which each copy of the window is printed by a job of its
// own.
//
// The copy count the user chose is handed to the print command and the
// printer's own count is set back to 1, so that n jobs give n copies and
// not n x n.
//
// Printing to a file: each copy is its own file, so that the copies do not
// overwrite one another. The first copy goes to the file chosen in the
// dialog, copy k (k >= 2) to the same name with "-k" before the suffix:
// "gpa.pdf", "gpa-2.pdf", "gpa-3.pdf", ...
class PrinterBackend : public PrintBackend
{
public:
    // Runs the printer dialog on `printer`; false when the user cancels.
    using DialogRunner = std::function<bool(QPrinter &printer, QWidget *owner)>;

    // The platform's QPrintDialog, modal over `owner`.
    static bool runPrintDialog(QPrinter &printer, QWidget *owner);

    explicit PrinterBackend(DialogRunner runDialog = &PrinterBackend::runPrintDialog);
    ~PrinterBackend() override;

    bool showDialog(QWidget *owner, int &copies) override;
    bool printOnce(QWidget *window) override;

    QPrinter &printer() const { return *m_printer; }

    // The file that copy `copy` (1, 2, ...) of a print to `chosenFile` goes to.
    static QString fileForCopy(const QString &chosenFile, int copy);

private:
    std::unique_ptr<QPrinter> m_printer;
    DialogRunner m_runDialog;
    QString m_chosenFile;  // the output file chosen in the dialog, or none
    int m_copy = 0;        // print operations since the dialog was confirmed
};

} // namespace velmora
