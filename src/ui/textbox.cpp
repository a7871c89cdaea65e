// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/textbox.h"

#include <QKeyEvent>

namespace velmora {

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
}

namespace {

// Alt with a character reaches a box only when it is no access key: access
// keys are shortcuts and never get here. Control+Alt is AltGr on some
// desktops, and Option composes characters on macOS; those still type.
bool typesByAccident(const QKeyEvent *event)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(event);
    return false;
#else
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !event->text().isEmpty()
           && event->text().front().isPrint();
#endif
}

} // namespace

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (typesByAccident(event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace velmora
