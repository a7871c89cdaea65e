// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QScrollArea>
#include <QTimer>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace velmora {

// A PDF's pages one under the other, each as wide as the view, drawn by
// Qt PDF at the screen's pixel ratio, so a page reads sharp at any scale.
class PdfPreview : public QScrollArea
{
    Q_OBJECT
public:
    explicit PdfPreview(QWidget *parent = nullptr);
    ~PdfPreview() override;

    // Shows `pdf`; an empty one shows nothing.
    void setPdf(const QByteArray &pdf);
    int pageCount() const;
    // Why no page could be drawn, where the drawing module is missing.
    QString problem() const { return m_problem; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void drawPages();

    std::unique_ptr<class PdfPages> m_document;   // made when first given a PDF
    QString m_problem;
    QWidget *m_pages;
    QVBoxLayout *m_layout;
    QList<QLabel *> m_labels;
    QTimer m_redraw;
};

} // namespace velmora
