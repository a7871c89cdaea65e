// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/recordbinding.h"

#include <QStringList>

class QWidget;

namespace velmora {

// What a screen's binding asks and tells the user at write-back, as modal
// message boxes over `owner`, every text plain:
// - a figure another program changed since the screen read it: "Store
//   Mine", "Keep the File's" or "Cancel" (the default and the Escape key);
// - the file was deleted or replaced, and every figure on the screen was
//   stored in the file there now.
RecordBinding::Prompts storePrompts(QWidget *owner);

// The same at an end nobody watches (a signal, the session's end): a figure
// another program changed keeps the file's text and is added to `unstored`;
// the note goes to the error output.
RecordBinding::Prompts unattendedPrompts(QStringList *unstored);

} // namespace velmora
