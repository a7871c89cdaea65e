// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

namespace velmora {

// The desktop's own style, unchanged but for where it reads one picture:
// the extension button that every menu bar makes as it is built. Qt reads
// that picture through its image format plugins, loading gif, ico and jpeg
// readers at every start to ask whether they read a PNG; here it is read as
// the PNG it is. Every control is drawn exactly as the desktop's style draws
// it.
class ScreenStyle : public QProxyStyle
{
    Q_OBJECT
public:
    ScreenStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace velmora
