// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenstyle.h"

#include "ui/screenfonts.h"

#include <QGuiApplication>
#include <QStyleOption>
#include <QWidget>

namespace velmora {

ScreenStyle::ScreenStyle() = default;

QIcon ScreenStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                const QWidget *widget) const
{
    // Every other standard icon comes from the wrapped style unchanged.
    if (icon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The direction comes from the style option, then the widget, then the application, so a
    // right-to-left menu bar gets the mirrored picture.
    const Qt::LayoutDirection direction = option ? option->direction
                                          : widget ? widget->layoutDirection()
                                                   : QGuiApplication::layoutDirection();
    const QString name = direction == Qt::RightToLeft ? QStringLiteral("toolbar-ext-h-rtl-%1.png")
                                                      : QStringLiteral("toolbar-ext-h-%1.png");
    QIcon made;
    // A new icon is built on every call from the 8, 16 and 32 pixel pictures, and QIcon picks
    // among them by the size it is asked to draw.
    for (int size : {8, 16, 32}) {
        made.addPixmap(
            resourcePicture(QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + name.arg(size)));
    }
    return made;
}

} // namespace velmora
