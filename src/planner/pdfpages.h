// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace velmora {

// A PDF's pages drawn as images. Qt PDF, which does the drawing, brings in
// Qt Network and the libraries it needs; it lives in a module of its own
// (libvelmora-pdf.so, entry velmoraMakePdfPages) that the planner loads
// when a preview is first shown, so that its start maps none of them.
class PdfPages
{
public:
    virtual ~PdfPages() = default;
    // Reads `pdf` (kept by the caller while the pages are drawn); false
    // when it is no PDF.
    virtual bool load(const QByteArray &pdf) = 0;
    virtual int pageCount() const = 0;
    virtual QSizeF pagePointSize(int page) const = 0;
    virtual QImage render(int page, QSize size) = 0;

    // The module's pages, or null with why in `problem`, in plain words.
    static std::unique_ptr<PdfPages> make(QString *problem);
};

} // namespace velmora
