// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/captionbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace velmora {

CaptionButton::CaptionButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
}

// The style draws the button's frame with the caption cleared, so its own single-line text never
// shows; the caption is then drawn wrapped and centred inside the style's contents rectangle, in
// the button-text colour, greyed when the button is disabled.
void CaptionButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // A "&" in the caption still marks the access key; its underline is drawn only where the style
    // underlines shortcuts.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    painter.drawItemText(area, flags, option.palette, isEnabled(), text(), QPalette::ButtonText);
}

} // namespace velmora
