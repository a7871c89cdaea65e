// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/messages.h"

#include <QLabel>
#include <QMessageBox>

namespace velmora {

// The title and text are fixed; `withIcon` picks the information icon or none. exec() blocks until
// OK is pressed.
void showInputMessage(QWidget *owner, bool withIcon)
{
    QMessageBox box(withIcon ? QMessageBox::Information : QMessageBox::NoIcon,
                    QStringLiteral("Enter a NUMBER PLEASE!!"),
                    QStringLiteral("Hey you do need to enter some numbers"), QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("inputMessage"));
    box.exec();
}

void showProblem(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
    box.setObjectName(QStringLiteral("problemMessage"));
    showAsPlainText(box);
    box.exec();
}

// setTextFormat() covers the main text; walking every QLabel child also reaches the informative
// text's label, which exists only once that text is set.
void showAsPlainText(QMessageBox &box)
{
    box.setTextFormat(Qt::PlainText);
    // setTextFormat() leaves the informative text's label as it is.
    const auto labels = box.findChildren<QLabel *>();
    for (QLabel *label : labels)
        label->setTextFormat(Qt::PlainText);
}

} // namespace velmora
