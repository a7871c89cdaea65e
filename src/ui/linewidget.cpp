// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/linewidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

namespace velmora {

namespace {

QAccessibleInterface *lineAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(LineWidget::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
    return nullptr;
}

} // namespace

LineWidget::LineWidget(const QLine &pixels, const QColor &color, int width, QWidget *parent)
    : QWidget(parent), m_line(pixels), m_color(color), m_width(width)
{
    static const bool separators = (QAccessible::installFactory(lineAccessible), true);
    Q_UNUSED(separators);

    const QRect box = QRect(pixels.p1(), pixels.p2()).normalized();
    setGeometry(box.x(), box.y(), qMax(box.width(), width), qMax(box.height(), width));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::FlatCap));
    // Keep the whole stroke inside the widget at any scale: a stroke is
    // centred on its line, so move it half a width into the widget.
    QLineF line = QLineF(m_line.translated(-geometry().topLeft()));
    if (line.dx() == 0)
        line.translate(m_width / 2.0, 0);
    if (line.dy() == 0)
        line.translate(0, m_width / 2.0);
    painter.drawLine(line);
}

} // namespace velmora
