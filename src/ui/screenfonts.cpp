// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenfonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHash>
#include <QImageReader>

namespace velmora {

QPixmap resourcePicture(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon programIcon()
{
    // Made once: every screen with a fixed frame sets it as it loads, the
    // main screen at each return to it. The 32 px picture comes first.
    static const QIcon icon = [] {
        QIcon made;
        made.addPixmap(resourcePicture(QStringLiteral(":/velmora/icon.png")));
        for (int size : {16, 48, 64, 128})
            made.addPixmap(resourcePicture(QStringLiteral(":/velmora/icons/velmora-%1.png").arg(size)));
        return made;
    }();
    return icon;
}

namespace {

// Whether the font system has `family`. Asked for every control a screen
// builds, and each answer from QFontDatabase walks the whole list of
// families: the answers are kept for the run.
bool fontInstalled(const QString &family)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(family);
    if (found != known.cend())
        return *found;
    const bool installed = QFontDatabase::hasFamily(family);
    known.insert(family, installed);
    return installed;
}

} // namespace

QFont screenFont(const FontSpec &desc)
{
    if (desc.family.isEmpty()) {
        QFont font = defaultScreenFont();
        font.setBold(desc.bold);
        font.setItalic(desc.italic);
        if (desc.points > 0)
            font.setPointSizeF(desc.points);
        return font;
    }
    QFont font(desc.family);
    switch (desc.style) {
    case FontStyle::SansSerif: font.setStyleHint(QFont::SansSerif); break;
    case FontStyle::Serif: font.setStyleHint(QFont::Serif); break;
    case FontStyle::Cursive: font.setStyleHint(QFont::Cursive); break;
    }
    // Where the family is missing, prefer faces whose widths are close to the
    // classic desktop's, then whatever the font system offers in that style.
    if (!fontInstalled(desc.family)) {
        static const QStringList substitutes[] = {
            {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"),
             QStringLiteral("sans-serif")},
            {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman"),
             QStringLiteral("serif")},
            {QStringLiteral("Z003"), QStringLiteral("URW Chancery L"), QStringLiteral("cursive")},
        };
        font.setFamilies(QStringList{desc.family} + substitutes[int(desc.style)]);
    }
    if (desc.points > 0)
        font.setPointSizeF(desc.points);
    font.setBold(desc.bold);
    font.setItalic(desc.italic);
    return font;
}

QFont defaultScreenFont()
{
    // The classic 8-point face is narrower than its substitutes; a slightly
    // condensed face keeps captions such as "Total Cumulative" on one line.
    QFont font = screenFont({QStringLiteral("MS Sans Serif"), 8, false, false, FontStyle::SansSerif});
    font.setStretch(94);
    return font;
}

} // namespace velmora
