// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/screenid.h"

namespace velmora {

class ScreenNavigator;
class ScreenWindow;

// Builds a screen afresh from its layout.
ScreenWindow *createScreen(ScreenId id, ScreenNavigator &navigator);

} // namespace velmora
