// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/screenwindow.h"

namespace velmora {

// `frmquit`: asks before the program ends. "OK" (focused) ends it, "Cancel"
// returns to the main screen. Enter presses the focused button; Escape does
// nothing.
class QuitScreen : public ScreenWindow
{
    Q_OBJECT
public:
    explicit QuitScreen(ScreenNavigator &navigator);

private:
    void createControls();
    void connectCommands();
};

} // namespace velmora
