// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/helpsplitter.h"

#include <QResizeEvent>

namespace velmora {

HelpSplitter::HelpSplitter(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    // Only a drag records the share: setSizes in resizeEvent does not emit splitterMoved, so
    // resizing keeps it.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        const QList<int> parts = sizes();
        if (parts.size() == 2 && parts[0] + parts[1] > 0)
            m_topicsShare = qreal(parts[0]) / (parts[0] + parts[1]);
    });
}

void HelpSplitter::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    const int room = width() - handleWidth();
    if (count() == 2 && room > 0) {
        // With 899 pixels of room and a share of one third, the topics get qRound(299.67) = 300
        // and the page 599.
        const int topics = qRound(room * m_topicsShare);
        setSizes({topics, room - topics});
    }
}

} // namespace velmora
