#include "printerbackend.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace velmora {

namespace {

// A logical pixel of a screen is 1/96 inch (15 twips).
constexpr qreal LogicalDpi = 96.0;

// Where the window image goes on the page: at its size on the screen,
// shrunk to fit where the page is smaller, never distorted; centred across
// the top of the printable area.
QRectF placeOnPage(const QSizeF &imageSize, const QRect &page)
{
    QSizeF size = imageSize;
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(page.size(), Qt::KeepAspectRatio);
    return {page.left() + (page.width() - size.width()) / 2, qreal(page.top()), size.width(),
            size.height()};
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

QString PrinterBackend::fileForCopy(const QString &chosenFile, int copy)
{
    if (copy <= 1)
        return chosenFile;
    const QFileInfo info(chosenFile);
    const QString suffix = info.suffix();
    const QString name = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    QString file = name + QLatin1Char('-') + QString::number(copy);
    if (!suffix.isEmpty())
        file += QLatin1Char('.') + suffix;
    return QDir(info.path()).filePath(file);
}

bool PrinterBackend::printOnce(QWidget *window)
{
    if (!window)
        return false;
    ++m_copy;
    if (!m_chosenFile.isEmpty())
        m_printer->setOutputFileName(fileForCopy(m_chosenFile, m_copy));
    m_printer->setCopyCount(1);
    m_printer->setDocName(window->windowTitle());

    // The whole window as the toolkit draws it, menu bar included.
    const QPixmap image = window->grab();
    if (image.isNull())
        return false;

    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return false;
    const qreal toDevice = m_printer->resolution() / LogicalDpi / image.devicePixelRatio();
    const QRectF target = placeOnPage(QSizeF(image.size()) * toDevice, painter.viewport());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image, QRectF(image.rect()));
    const bool finished = painter.end();
    return finished && m_printer->printerState() != QPrinter::Error;
}

} // namespace velmora
