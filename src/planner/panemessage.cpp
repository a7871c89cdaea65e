// SPDX-License-Identifier: GPL-3.0-or-later
#include "planner/panemessage.h"

#include <QLabel>

namespace velmora {

QLabel *makePaneMessage(const QString &objectName)
{
    auto *message = new QLabel;
    message->setObjectName(objectName);
    // What it says may hold a path or a text from a file: never markup.
    message->setTextFormat(Qt::PlainText);
    message->hide();
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    message->setAccessibleName(QStringLiteral("What happened"));
    return message;
}

} // namespace velmora
