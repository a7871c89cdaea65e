// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenmeasures.h"

#include <QApplication>
#include <QPalette>

#include <cmath>

namespace velmora {

// Each value is rounded on its own by the integer twipsToPixels, half away from zero, so x 1000
// twips becomes (1000 + 7) / 15 = 67 pixels; because the width is rounded separately, the right
// edge may be a pixel off from rounding x plus width.
QRect twipsToPixels(const QRect &twips)
{
    return QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()),
                 twipsToPixels(twips.width()), twipsToPixels(twips.height()));
}

// This is an exact multiplication with no rounding, so pixels to twips and back gives the same
// rectangle. Twips to pixels and back does not: 1000 twips becomes 67 pixels, then 1005 twips.
QRect pixelsToTwips(const QRect &pixels)
{
    return QRect(pixels.x() * TwipsPerPixel, pixels.y() * TwipsPerPixel,
                 pixels.width() * TwipsPerPixel, pixels.height() * TwipsPerPixel);
}

QColor systemColor(int index)
{
    // The palette is read on every call, so a palette change made while the program runs shows in
    // the next colour asked for.
    const QPalette palette = QApplication::palette();
    auto role = [&](QPalette::ColorRole r) { return palette.color(QPalette::Active, r); };
    switch (index) {
    case 0: return role(QPalette::Button);             // scroll bar
    case 1: return QColor(0, 128, 128);                // desktop
    case 2: return role(QPalette::Highlight);          // active title bar: the accent
    case 3: return QColor(128, 128, 128);              // inactive title bar
    case 4: return role(QPalette::Window);             // menu bar
    case 5: return role(QPalette::Base);               // window background
    case 6: return QColor(0, 0, 0);                    // window frame
    case 7: return role(QPalette::WindowText);         // menu text
    case 8: return role(QPalette::Text);               // window text
    case 9: return QColor(255, 255, 255);              // title bar text
    case 10: return QColor(192, 192, 192);             // active border
    case 11: return QColor(192, 192, 192);             // inactive border
    case 12: return QColor(128, 128, 128);             // application workspace
    case 13: return role(QPalette::Highlight);         // highlight
    case 14: return role(QPalette::HighlightedText);   // highlighted text
    case 15: return role(QPalette::Button);            // button face
    case 16: return role(QPalette::Dark);              // button shadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text); // grey text
    case 18: return role(QPalette::ButtonText);        // button text
    case 19: return QColor(192, 192, 192);             // inactive title bar text
    case 20: return role(QPalette::Light);             // 3-D highlight
    case 21: return role(QPalette::Shadow);            // 3-D dark shadow
    case 22: return role(QPalette::Midlight);          // 3-D light
    case 23: return role(QPalette::ToolTipText);       // tooltip text
    case 24: return role(QPalette::ToolTipBase);       // tooltip background
    // Indices outside 0 to 24, including the -1 of an unset ColorSpec, come out black.
    default: return QColor(0, 0, 0);
    }
}

// Callers must test the result with isValid(): fixed classic backgrounds such as 1, 3 or 6 and
// out-of-range indices return an invalid QColor.
QColor matchingTextColor(int backgroundIndex)
{
    const QPalette palette = QApplication::palette();
    auto role = [&](QPalette::ColorRole r) { return palette.color(QPalette::Active, r); };
    switch (backgroundIndex) {
    case 0: case 15: case 20: case 22: return role(QPalette::ButtonText); // button faces
    case 2: case 13: return role(QPalette::HighlightedText);
    case 4: return role(QPalette::WindowText);
    case 5: return role(QPalette::Text);
    case 24: return role(QPalette::ToolTipText);
    // Text colours that the screens use as backgrounds.
    case 7: return role(QPalette::Window);
    case 8: return role(QPalette::Base);
    case 14: return role(QPalette::Highlight);
    case 18: return role(QPalette::Button);
    case 23: return role(QPalette::ToolTipBase);
    default: return {};                                // a fixed classic colour
    }
}

namespace {

double relativeLuminance(const QColor &color)
{
    // This converts each gamma-encoded 0 to 1 channel to linear light before weighting. The
    // weights sum to 1, so white gives luminance 1 and black gives 0.
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black, and taking max over min makes the argument
    // order irrelevant. Black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorSpec::color() const
{
    // A fixed spec ignores systemIndex; an unset spec reaches systemColor(-1) and yields black.
    return fixed ? QColor::fromRgb(rgb) : systemColor(systemIndex);
}

QColor readableTextColor(const ColorSpec &background, const QColor &designed)
{
    const QColor back = background.color();
    if (contrastRatio(designed, back) >= ReadableContrast)
        return designed;
    // A fixed background has no scheme index whose palette text colour could match it, so it goes
    // straight to black or white.
    if (!background.fixed) {
        const QColor matching = matchingTextColor(background.systemIndex);
        if (matching.isValid() && contrastRatio(matching, back) >= ReadableContrast)
            return matching;
    }
    const QColor black(Qt::black), white(Qt::white);
    // Ties go to black. On mid grey (128, 128, 128), with luminance about 0.216, black gives 0.266
    // / 0.05 ≈ 5.3 and white gives 1.05 / 0.266 ≈ 3.9, so black is chosen.
    return contrastRatio(black, back) >= contrastRatio(white, back) ? black : white;
}

} // namespace velmora
