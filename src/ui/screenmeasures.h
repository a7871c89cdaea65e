// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The screens' measures and colours: twips, the desktop's colour scheme,
// and how well a caption reads on its background.

#include <QColor>
#include <QRect>

namespace velmora {

// Positions and sizes are designed in twips: 1/1440 inch, 15 twips to a
// logical pixel at 96 dpi. Qt scales logical pixels for high-DPI screens.
constexpr int TwipsPerPixel = 15;
constexpr int twipsToPixels(int twips)
{
    return (twips >= 0 ? twips + TwipsPerPixel / 2 : twips - TwipsPerPixel / 2) / TwipsPerPixel;
}
QRect twipsToPixels(const QRect &twips);
QRect pixelsToTwips(const QRect &pixels);

// A colour of the desktop's scheme by its standard index (2 active title bar,
// 3 inactive title bar, 5 window background, 6 window frame, 7 menu text,
// 8 window text, 9 title bar text, 13 highlight, 18 button text, 20 3-D
// highlight, 21 3-D dark shadow, 24 tooltip background, ...): the palette's
// colour where Qt has a matching role, otherwise the classic default.
QColor systemColor(int index);

// The palette's text colour that goes with a background index: tooltip text
// on the tooltip background, highlighted text on the highlight, and the
// other way round for the text indices that screens use as backgrounds
// (window text 8 goes with window background 5). Invalid where the index
// has no palette role.
QColor matchingTextColor(int backgroundIndex);

// Contrast of two colours as the accessibility guidelines measure it, from
// 1:1 to 21:1 (the relative luminance of the lighter plus 0.05 over that of
// the darker plus 0.05).
double contrastRatio(const QColor &a, const QColor &b);

// Captions must read at this contrast or better.
constexpr double ReadableContrast = 4.5;

// A colour is either a system colour index or a fixed red, green, blue value.
struct ColorSpec
{
    int systemIndex = -1;
    QRgb rgb = 0;
    bool fixed = false;

    static constexpr ColorSpec none() { return {}; }
    static constexpr ColorSpec system(int index) { return {index, 0, false}; }
    static constexpr ColorSpec fromRgb(int r, int g, int b) { return {-1, qRgb(r, g, b), true}; }
    bool isSet() const { return fixed || systemIndex >= 0; }
    QColor color() const;
};

// The colour a caption is drawn in on `background`: `designed` wherever it
// reads, as it always does with the default palette; where a dark desktop
// makes it unreadable, the palette's text colour for that background, and
// failing that black or white, whichever reads better.
QColor readableTextColor(const ColorSpec &background, const QColor &designed);

} // namespace velmora
