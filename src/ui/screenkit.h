// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole kit the screens are built with, for code that wants all of it;
// each part has a header of its own:
//   screenmeasures.h  twips, the desktop's colours, contrast
//   screenfonts.h     fonts, pictures and the program's icon
//   controlbuilder.h  the control tables and the builder that makes them
//   textbox.h, captionbutton.h, linewidget.h   the widgets it makes

#include "ui/captionbutton.h"
#include "ui/controlbuilder.h"
#include "ui/linewidget.h"
#include "ui/screenfonts.h"
#include "ui/screenmeasures.h"
#include "ui/textbox.h"
