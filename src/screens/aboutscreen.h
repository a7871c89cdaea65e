// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/screenwindow.h"

namespace velmora {

// `frmAbout`: the program's name, its version, a notice of rights and a
// warning on its use. "OK" is both the default and the cancel button.
class AboutScreen : public ScreenWindow
{
    Q_OBJECT
public:
    explicit AboutScreen(ScreenNavigator &navigator);

    void loaded() override;

private:
    void createControls();
    void returnToMain();
};

} // namespace velmora
