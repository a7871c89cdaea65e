// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/recordbinding.h"

#include <QStringList>

class QWidget;

namespace velmora {

// What a screen's binding asks and tells the user at write-back, as modal
// message boxes over `owner`, every text plain:
// - a figure another program changed since the screen read it: "Store
//   Mine", "Keep the File's" (the boxes show the file's figures, nothing is
//   stored yet and the user stays on the screen) or "Cancel" (the default
//   and the Escape key);
// - notes: the file was deleted or replaced under the screen and what was
//   stored; figures too long for their boxes; a paste refused as too long.
RecordBinding::Prompts storePrompts(QWidget *owner);

// The same at an end nobody watches (a signal, the session's end): a figure
// another program changed keeps the file's text and is added to `unstored`,
// the other changes are stored; the notes go to the error output.
RecordBinding::Prompts unattendedPrompts(QStringList *unstored);

// "Clear All" when no copy of the figures could be kept first: asks over
// `owner` whether to clear them all the same, with the reason; "No" is the
// default and the Escape key. True only for "Yes".
bool askClearWithoutCopy(QWidget *owner, const QString &reason);

} // namespace velmora
