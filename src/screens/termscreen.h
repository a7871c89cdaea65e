#pragma once

#include "app/screenwindow.h"

namespace velmora {

class TermScreen : public ScreenWindow
{
    Q_OBJECT
public:
    TermScreen(ScreenNavigator &navigator, int term);
};

} // namespace velmora
