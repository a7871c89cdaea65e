// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPushButton>

namespace velmora {

// A push button whose caption wraps within the button, as the screens'
// narrow buttons need ("Update Cumulative G.P.A" on three lines).
class CaptionButton : public QPushButton
{
    Q_OBJECT
public:
    CaptionButton(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

} // namespace velmora
