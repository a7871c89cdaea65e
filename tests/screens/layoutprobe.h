// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a layout test reads off a built control: its rectangle in twips and
// its caption.

#include "ui/screenkit.h"

#include <QLabel>
#include <QPushButton>

namespace velmora::testing {

// A line is given by its two end points: QRect(QPoint(x1, y1), QPoint(x2, y2)).
inline QRect lineEnds(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

inline QRect twipsOf(QWidget *w)
{
    if (auto *line = qobject_cast<LineWidget *>(w)) {
        const QLine l = line->pixelLine();
        return lineEnds(l.x1() * TwipsPerPixel, l.y1() * TwipsPerPixel, l.x2() * TwipsPerPixel,
                        l.y2() * TwipsPerPixel);
    }
    return pixelsToTwips(w->geometry());
}

inline QString captionOf(QWidget *w)
{
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *b = qobject_cast<QPushButton *>(w))
        return b->text();
    return {};
}

} // namespace velmora::testing
