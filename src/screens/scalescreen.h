// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/screenwindow.h"

namespace velmora {

// `frmScale`: the reference table of letter grades, the grade points each
// stands for and the scores that earn it. Shows fixed text only.
class ScaleScreen : public ScreenWindow
{
    Q_OBJECT
public:
    explicit ScaleScreen(ScreenNavigator &navigator);

private:
    void createControls();
    void quit();
};

} // namespace velmora
