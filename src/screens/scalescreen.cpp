#include "scalescreen.h"

#include "app/screenkit.h"
#include "app/screennavigator.h"

#include <QPushButton>

namespace velmora {

// Placeholder until the screen is laid out: a window of the right name whose
// button returns to the main screen.
ScaleScreen::ScaleScreen(ScreenNavigator &navigator) : ScreenWindow(navigator, ScreenId::Scale)
{
    setupWindow(screenName(id()), Frame::Sizable, QRect(1680, 1170, 3825, 5505), 8);
    const ControlSpec specs[] = {button(QStringLiteral("Command1"), QRect(240, 480, 975, 375), QStringLiteral("OK"))};
    addControls(buildControls(client(), specs));
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this, [this] {
        if (this->navigator().unload(id()))
            this->navigator().show(ScreenId::Main);
    });
}

} // namespace velmora
