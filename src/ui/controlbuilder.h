// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A screen is a table of controls (kind, name, rectangle in twips, text,
// colours, font, tool tip, bound field); buildControls() turns the table
// into widgets.

#include "ui/screenfonts.h"
#include "ui/screenmeasures.h"

#include <QHash>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <span>

namespace velmora {

class RecordBinding;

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

} // namespace velmora
