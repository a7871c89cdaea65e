// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLine>
#include <QWidget>

namespace velmora {

// A straight line between two points, drawn in its own small widget.
// Screen readers see it as a separator.
class LineWidget : public QWidget
{
    Q_OBJECT
public:
    LineWidget(const QLine &pixels, const QColor &color, int width, QWidget *parent);
    QLine pixelLine() const { return m_line; }
    QColor color() const { return m_color; }
    int lineWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLine m_line;
    QColor m_color;
    int m_width;
};

} // namespace velmora
