#pragma once

#include "app/screenwindow.h"

namespace velmora {

class AboutScreen : public ScreenWindow
{
    Q_OBJECT
public:
    explicit AboutScreen(ScreenNavigator &navigator);
};

} // namespace velmora
