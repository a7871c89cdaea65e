// SPDX-License-Identifier: GPL-3.0-or-later
// The planner's PDF drawing module: PdfPages on Qt PDF.
#include "planner/pdfpages.h"

#include <QBuffer>
#include <QPdfDocument>

namespace {

class QtPdfPages final : public velmora::PdfPages
{
public:
    ~QtPdfPages() override
    {
        // The document reads from the buffer until it is closed.
        m_document.close();
    }

    bool load(const QByteArray &pdf) override
    {
        m_document.close();
        m_buffer.close();
        m_buffer.setData(pdf);
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        return m_document.status() == QPdfDocument::Status::Ready;
    }

    int pageCount() const override
    {
        return m_document.status() == QPdfDocument::Status::Ready ? m_document.pageCount() : 0;
    }

    QSizeF pagePointSize(int page) const override { return m_document.pagePointSize(page); }

    QImage render(int page, QSize size) override { return m_document.render(page, size); }

private:
    QPdfDocument m_document;
    QBuffer m_buffer;
};

} // namespace

extern "C" Q_DECL_EXPORT velmora::PdfPages *velmoraMakePdfPages()
{
    return new QtPdfPages;
}
