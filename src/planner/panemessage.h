// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;

namespace velmora {

// The line under a pane's buttons that says what its last step did or why
// it was refused: plain text, wrapped, selectable, read out as "What
// happened", and hidden while it says nothing.
QLabel *makePaneMessage(const QString &objectName);

} // namespace velmora
