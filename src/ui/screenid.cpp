// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenid.h"

namespace velmora {

QString screenName(ScreenId id)
{
    switch (id) {
    case ScreenId::Main: return QStringLiteral("Frmmain");
    case ScreenId::Scale: return QStringLiteral("frmScale");
    case ScreenId::About: return QStringLiteral("frmAbout");
    case ScreenId::Quit: return QStringLiteral("frmquit");
    // Every term screen takes this branch, and termOf turns its place in the enum into its number;
    // for example, Term3 gives "frmquarter3".
    default: return QStringLiteral("frmquarter%1").arg(termOf(id));
    }
}

} // namespace velmora
