#include "termscreen.h"

#include "app/screenkit.h"
#include "app/screennavigator.h"

#include <QPushButton>

namespace velmora {

// Placeholder until the term screens are laid out: a window of the right
// name whose "Main Menu" returns to the main screen.
TermScreen::TermScreen(ScreenNavigator &navigator, int term) : ScreenWindow(navigator, termScreen(term))
{
    setupWindow(screenName(id()), Frame::Sizable, QRect(990, 1545, 7860, 4395), 8);
    const ControlSpec specs[] = {button(QStringLiteral("Command1"), QRect(6720, 840, 975, 615), QStringLiteral("Main Menu"))};
    addControls(buildControls(client(), specs));
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this, [this] {
        if (this->navigator().unload(id()))
            this->navigator().show(ScreenId::Main);
    });
}

} // namespace velmora
