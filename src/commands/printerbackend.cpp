// SPDX-License-Identifier: GPL-3.0-or-later
#include "printerbackend.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <limits>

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

} // namespace

bool PrinterBackend::runPrintDialog(QPrinter &printer, QWidget *owner)
{
    QPrintDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("printDialog"));
    // One page, one window: no page ranges or selection to choose.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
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
    if (!m_chosenFile.isEmpty()) {
        m_fileNumber = nextFreeNumber(m_chosenFile, m_copy, m_fileNumber);
        m_printer->setOutputFileName(fileForCopy(m_chosenFile, m_fileNumber));
    }
    m_printer->setCopyCount(1);
    m_printer->setDocName(window->windowTitle());

    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return false;
    drawWindow(painter, window, printArea(*m_printer));
    const bool finished = painter.end();
    return finished && m_printer->printerState() != QPrinter::Error;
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
