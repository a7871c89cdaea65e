// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The small kit every screen is built with. A screen is a table of controls
// (kind, name, rectangle in twips, text, colours, font, tool tip, bound
// field); buildControls() turns the table into widgets.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <span>

namespace velmora {

class RecordBinding;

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

enum class ControlKind { Label, TextBox, Button, Line, Picture, RecordBar };

enum ButtonRole { PlainButton = 0, DefaultButton = 1, CancelButton = 2 };

struct ControlSpec
{
    ControlKind kind = ControlKind::Label;
    QString name;
    QRect twips;                 // for a line: its bounding box, see `line`
    QString text;                // caption; a picture's resource path
    ColorSpec background = {};
    ColorSpec foreground = {};
    FontSpec font = {};
    QString toolTip = {};
    QString field = {};          // a text box's field in the record, if bound
    QString labelledBy = {};     // a text box's caption: the label that stands for it
    QString accessibleName = {}; // what a screen reader calls a picture
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    int buttonRole = PlainButton;
    QLine line = {};             // a line's end points in twips
    int lineWidth = 1;           // in pixels
};

// Control constructors that read like the layout tables they come from.
ControlSpec label(const QString &name, const QRect &twips, const QString &text,
                  ColorSpec background = {}, ColorSpec foreground = {});
ControlSpec textBox(const QString &name, const QRect &twips, const QString &field = {},
                    const QString &toolTip = {}, const QString &labelledBy = {});
ControlSpec button(const QString &name, const QRect &twips, const QString &text,
                   const FontSpec &font = {}, const QString &toolTip = {});
ControlSpec lineControl(const QString &name, const QLine &twips, ColorSpec color, int width = 1);
ControlSpec picture(const QString &name, const QRect &twips, const QString &resource,
                    const QString &accessibleName);
ControlSpec recordBar(const QRect &twips);

// Builds the controls of `specs` as children of `client`, in table order.
// Every control's objectName is its name; text boxes have no length limit;
// boxes with a field are bound to `binding`; a box's caption label becomes
// its buddy, which names the box for screen readers. Returns the controls
// by name.
QHash<QString, QWidget *> buildControls(QWidget *client, std::span<const ControlSpec> specs,
                                        RecordBinding *binding = nullptr);

// Focus order along the whole chain of names; the first takes the focus.
void setFocusChain(const QHash<QString, QWidget *> &controls, const QStringList &names);

// A text box. Alt with a letter that is no access key types nothing: the
// keyboard never puts a character into a figure by accident.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A push button whose caption wraps within the button, as the screens'
// narrow buttons need ("Update Cumulative G.P.A" on three lines).
class CaptionButton : public QPushButton
{
    Q_OBJECT
public:
    CaptionButton(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;
};

// A straight line between two points, drawn in its own small widget.
// Screen readers see it as a separator.
class LineWidget : public QWidget
{
    Q_OBJECT
public:
    LineWidget(const QLine &pixels, const QColor &color, int width, QWidget *parent);
    QLine pixelLine() const { return m_line; }
    QColor color() const { return m_color; }
    int lineWidth() const { return m_width; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QLine m_line;
    QColor m_color;
    int m_width;
};

} // namespace velmora
