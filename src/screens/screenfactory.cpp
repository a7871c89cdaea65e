// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/screenfactory.h"

#include "screens/aboutscreen.h"
#include "screens/mainscreen.h"
#include "screens/quitscreen.h"
#include "screens/scalescreen.h"
#include "screens/termscreen.h"

namespace velmora {

// Returns a newly allocated screen at each call. Any id other than Main, Scale, About and Quit is
// taken for a term screen, whose term number comes from termOf(id).
ScreenWindow *createScreen(ScreenId id, ScreenNavigator &navigator)
{
    switch (id) {
    case ScreenId::Main: return new MainScreen(navigator);
    case ScreenId::Scale: return new ScaleScreen(navigator);
    case ScreenId::About: return new AboutScreen(navigator);
    case ScreenId::Quit: return new QuitScreen(navigator);
    default: return new TermScreen(navigator, termOf(id));
    }
}

} // namespace velmora
