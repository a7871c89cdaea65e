// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/printerbackend.h"

#include "ui/messages.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QWidget>

#include <limits>

#include <sys/stat.h>

namespace velmora {

namespace {

// The least room left between the printed window and the paper's edges,
// whatever margins the printer reports: the window never runs to the edge.
constexpr qreal LeastMarginMm = 15.0;

// Where the window goes on the page, in the painter's coordinates (device
// pixels from the top-left of the printable area): as large as the page
// allows within its margins, keeping the window's shape, centred.
QRectF placeOnPage(const QSizeF &windowSize, const QRectF &area)
{
    QSizeF size = windowSize;
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(area.center());
    return target;
}

// The part of the printable area that lies at least LeastMarginMm inside the
// paper, in the painter's coordinates.
QRectF printArea(const QPrinter &printer)
{
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal margin = LeastMarginMm / 25.4 * printer.resolution();
    const QRectF inside = paper.adjusted(margin, margin, -margin, -margin) & page;
    // Paper too small for that room: the printable area as it is.
    return (inside.isEmpty() ? page : inside).translated(-page.topLeft());
}

// The dialog's own check of the output file, run when its Print button is
// pressed: it warns of a folder or a file that cannot be written and asks
// before a file is replaced. It opens the file to see whether it can be
// written, which never returns for a pipe nobody reads.
const char *const DialogFileCheck = "_q_checkFields()";

// Puts the look at what stands at the output file's name in front of the
// dialog's own check: a name that is no regular file is refused with a
// warning and the dialog stays open, as it does for a folder that cannot be
// written. Where the dialog is not made as expected, it keeps its own check.
void refuseOddTargets(QPrintDialog &dialog)
{
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    const QByteArray check = QMetaObject::normalizedSignature(DialogFileCheck);
    if (!buttons || !fileName || dialog.metaObject()->indexOfSlot(check.constData()) < 0)
        return;
    if (!QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, fileName] {
        // The name counts only where the dialog prints to a file.
        if (fileName->isEnabled()) {
            const QString problem = PrinterBackend::targetProblem(fileName->text());
            if (!problem.isEmpty()) {
                showProblem(&dialog, dialog.windowTitle(), problem);
                fileName->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
}

} // namespace

bool PrinterBackend::runPrintDialog(QPrinter &printer, QWidget *owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // One page, one window: no page ranges or selection to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    refuseOddTargets(dialog);
    return dialog.exec() == QDialog::Accepted;
}

QString PrinterBackend::targetProblem(const QString &file)
{
    if (file.isEmpty())
        return {};
    struct stat status{};
    // lstat: the name itself, not what a link leads to; nothing is opened.
    if (::lstat(QFile::encodeName(file).constData(), &status) != 0)
        return {};  // nothing there yet (or not to be seen: the dialog's own check says so)
    const QString name = QDir::toNativeSeparators(file);
    QString what;
    switch (status.st_mode & S_IFMT) {
    case S_IFREG: return {};
    case S_IFDIR: what = QStringLiteral("a folder"); break;
    case S_IFLNK: what = QStringLiteral("a link to another file"); break;
    case S_IFIFO: what = QStringLiteral("a pipe"); break;
    case S_IFCHR:
    case S_IFBLK: what = QStringLiteral("a device"); break;
    case S_IFSOCK: what = QStringLiteral("a socket"); break;
    default: what = QStringLiteral("not a file"); break;
    }
    return QStringLiteral("%1 is %2, not a file Velmora can print to.\n"
                          "Please choose a different file name.")
        .arg(name, what);
}

bool PrinterBackend::isWholePdf(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < 16)
        return false;
    // The trailer: "startxref", the table's offset, "%%EOF", at the very end.
    constexpr qint64 TailSize = 4096;
    if (!pdf.seek(qMax<qint64>(0, pdf.size() - TailSize)))
        return false;
    const QString tail = QString::fromLatin1(pdf.readAll());
    static const QRegularExpression trailer(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch match = trailer.match(tail);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const qint64 table = match.captured(1).toLongLong(&ok);
    // A stretch lost in the middle moves the table away from its offset.
    return ok && table < pdf.size() && pdf.seek(table) && pdf.read(4) == "xref";
}

PrinterBackend::PrinterBackend(DialogRunner runDialog)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_runDialog(std::move(runDialog))
{
}

PrinterBackend::~PrinterBackend() = default;

bool PrinterBackend::showDialog(QWidget *owner, int &copies)
{
    // The dialog opens on one copy and on the file chosen last time (the
    // printer itself was left on the file of the last copy).
    m_printer->setCopyCount(1);
    m_printer->setOutputFileName(m_chosenFile);
    if (!m_runDialog(*m_printer, owner))
        return false;
    copies = m_printer->copyCount();
    m_printer->setCopyCount(1);
    m_chosenFile = m_printer->outputFileName();
    m_copy = 0;
    return true;
}

QString PrinterBackend::fileForCopy(const QString &chosenFile, int number)
{
    if (number <= 1)
        return chosenFile;
    const QFileInfo info(chosenFile);
    const QString suffix = info.suffix();
    const QString name = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    QString file = name + QLatin1Char('-') + QString::number(number);
    if (!suffix.isEmpty())
        file += QLatin1Char('.') + suffix;
    return QDir(info.path()).filePath(file);
}

int PrinterBackend::nextFreeNumber(const QString &chosenFile, int copy, int previous)
{
    // The first copy goes to the file chosen in the dialog, which asked
    // before it lets a file be replaced.
    if (copy <= 1)
        return 1;
    for (int number = qMax(previous, 1) + 1; number < std::numeric_limits<int>::max(); ++number) {
        const QFileInfo file(fileForCopy(chosenFile, number));
        // A link that leads nowhere is a name in use too.
        if (!file.exists() && !file.isSymLink())
            return number;
    }
    return std::numeric_limits<int>::max();
}

bool PrinterBackend::printOnce(QWidget *window)
{
    if (!window)
        return false;
    ++m_copy;
    QString file;
    if (!m_chosenFile.isEmpty()) {
        m_fileNumber = nextFreeNumber(m_chosenFile, m_copy, m_fileNumber);
        file = fileForCopy(m_chosenFile, m_fileNumber);
        // What stands at the name now, not when the dialog closed: the
        // printer would open a pipe and wait for a reader.
        if (!targetProblem(file).isEmpty())
            return false;
        m_printer->setOutputFileName(file);
    }
    m_printer->setCopyCount(1);
    m_printer->setDocName(window->windowTitle());

    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return false;  // the file was not opened: nothing of it changed
    drawWindow(painter, window, printArea(*m_printer));
    const bool finished = painter.end() && m_printer->printerState() != QPrinter::Error;
    if (file.isEmpty())
        return finished;
    // The printer does not report a write that failed: the file itself
    // tells whether it is whole. A copy cut short is no printout.
    if (finished && isWholePdf(file))
        return true;
    QFile::remove(file);
    return false;
}

void PrinterBackend::drawWindow(QPainter &painter, QWidget *window, const QRectF &area)
{
    const QSizeF size = window->size();
    if (size.isEmpty() || area.isEmpty())
        return;
    const QRectF target = placeOnPage(size, area);
    const qreal scale = target.width() / size.width();

    // The whole window as the toolkit draws it, menu bar included, recorded
    // as drawing commands and played back onto the page: text and lines stay
    // text and lines, drawn at the printer's resolution. (Rendered onto a
    // printer directly, the toolkit would paint the window into a bitmap.)
    QPicture recording;
    QPainter recorder(&recording);
    window->render(&recorder, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    recorder.end();

    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(QPointF(), size), Qt::IntersectClip);
    // Playing back scales from the recording's resolution to the page's by
    // itself; the scale above already holds that step.
    painter.scale(qreal(recording.logicalDpiX()) / painter.device()->logicalDpiX(),
                  qreal(recording.logicalDpiY()) / painter.device()->logicalDpiY());
    painter.drawPicture(QPointF(), recording);
    painter.restore();
}

} // namespace velmora
