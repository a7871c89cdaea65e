// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screens' fonts and pictures, and the program's icon.

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace velmora {

enum class FontStyle { SansSerif, Serif, Cursive };

struct FontSpec
{
    QString family;          // empty: the screen's default font
    qreal points = 0;
    bool bold = false;
    bool italic = false;
    FontStyle style = FontStyle::SansSerif;
};

// A PNG picture of the resources, Velmora's or Qt's. Read as PNG by name,
// with format detection off, it keeps Qt from loading every image format
// plugin (gif, ico, jpeg, ...) to ask whether it reads the file too.
QPixmap resourcePicture(const QString &path);

// The window icon: the program's picture at 16, 32, 48, 64 and 128 px.
QIcon programIcon();

// The named family where it is installed, otherwise the nearest face of the
// same style that the font system offers.
QFont screenFont(const FontSpec &desc);
// The font of labels and boxes that name none of their own.
QFont defaultScreenFont();

} // namespace velmora
