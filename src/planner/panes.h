// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmora {

class PlannerWindow;

// Puts every pane into the window, in the order of its side list.
void addPanes(PlannerWindow &window);

} // namespace velmora
