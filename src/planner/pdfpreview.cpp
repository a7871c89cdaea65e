// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/pdfpreview.h"

#include "planner/pdfpages.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace velmora {

PdfPreview::PdfPreview(QWidget *parent)
    : QScrollArea(parent), m_pages(new QWidget), m_layout(new QVBoxLayout(m_pages))
{
    // The pages lie on the desktop's darker shade, as paper on a desk.
    setBackgroundRole(QPalette::Mid);
    m_pages->setBackgroundRole(QPalette::Mid);
    // The page labels sit twice the style's usual gap apart.
    m_layout->setSpacing(m_layout->spacing() * 2);
    setWidget(m_pages);
    // The pages widget follows the viewport's width and no sideways bar shows, so each page is
    // drawn exactly as wide as the view.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Drawn again once a resize has settled, not at every step of it.
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(80);
    connect(&m_redraw, &QTimer::timeout, this, &PdfPreview::drawPages);
}

// Defined here, where PdfPages is a complete type, which unique_ptr needs to delete it.
PdfPreview::~PdfPreview() = default;

void PdfPreview::setPdf(const QByteArray &pdf)
{
    // The module is loaded on the first non-empty PDF; if loading fails, m_problem says why,
    // m_document stays null, and each later non-empty PDF tries again.
    if (!m_document && !pdf.isEmpty())
        m_document = PdfPages::make(&m_problem);
    // load's result is not checked: a text that is not a PDF leaves the pages unready, pageCount
    // gives 0, and no page is drawn.
    if (m_document)
        m_document->load(pdf);
    drawPages();
}

int PdfPreview::pageCount() const
{
    return m_document ? m_document->pageCount() : 0;
}

void PdfPreview::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Each resize step restarts the 80 ms timer, so the pages are drawn once resizing has paused
    // that long.
    m_redraw.start();
}

void PdfPreview::drawPages()
{
    const int pages = pageCount();
    // Labels are reused: extra ones are deleted from the end and missing ones appended, so there
    // is one label per page.
    while (m_labels.size() > pages)
        delete m_labels.takeLast();
    while (m_labels.size() < pages) {
        auto *label = new QLabel;
        label->setAlignment(Qt::AlignHCenter);
        m_layout->addWidget(label);
        m_labels.append(label);
    }
    const QMargins margins = m_layout->contentsMargins();
    // Never narrower than 100 pixels, even in a very small view.
    const int width = std::max(100, viewport()->width() - margins.left() - margins.right());
    const qreal ratio = devicePixelRatioF();
    for (int page = 0; page < pages; ++page) {
        const QSizeF points = m_document->pagePointSize(page);
        // For example, width 500 at ratio 2 on an A4 page of 595 by 842 points gives 1000 by
        // lround(1415.13) = 1415 pixels.
        const QSize size(int(std::lround(width * ratio)),
                         int(std::lround(width * ratio * points.height() / points.width())));
        // A page is paper: white under its ink whatever the desktop's colours.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter paper(&image);
        paper.drawImage(0, 0, m_document->render(page, size));
        paper.end();
        // With the ratio set, the 1000-pixel image lays out 500 logical pixels wide and stays
        // sharp.
        image.setDevicePixelRatio(ratio);
        m_labels[page]->setPixmap(QPixmap::fromImage(image));
    }
}

} // namespace velmora
