#pragma once

#include "app/screenwindow.h"

namespace velmora {

class ScaleScreen : public ScreenWindow
{
    Q_OBJECT
public:
    explicit ScaleScreen(ScreenNavigator &navigator);
};

} // namespace velmora
