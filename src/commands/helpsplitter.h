// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSplitter>

namespace velmora {

// The help finder's Contents, Index and Search side and its page: the page
// takes the larger share of the width, two thirds until the user drags the
// split, then the share the user dragged to, whatever the finder's size,
// for the rest of the run.
class HelpSplitter : public QSplitter
{
public:
    explicit HelpSplitter(QWidget *parent = nullptr);

    qreal topicsShare() const { return m_topicsShare; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal m_topicsShare = 1.0 / 3;
};

} // namespace velmora
