// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/controlbuilder.h"

#include "ui/captionbutton.h"
#include "ui/linewidget.h"
#include "ui/pasteguard.h"
#include "ui/recordbar.h"
#include "ui/recordbinding.h"
#include "ui/textbox.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QShortcut>
#include <QStyle>

#include <climits>

namespace velmora {

// Background and foreground may stay unset; applyColors() then falls back to the screen's
// background and the palette's window-text colour.
ControlSpec label(const QString &name, const QRect &twips, const QString &text,
                  ColorSpec background, ColorSpec foreground)
{
    ControlSpec desc;
    desc.kind = ControlKind::Label;
    desc.name = name;
    desc.twips = twips;
    desc.text = text;
    desc.background = background;
    desc.foreground = foreground;
    return desc;
}

ControlSpec textBox(const QString &name, const QRect &twips, const QString &field,
                    const QString &toolTip, const QString &labelledBy)
{
    ControlSpec desc;
    desc.kind = ControlKind::TextBox;
    desc.name = name;
    desc.twips = twips;
    desc.field = field;
    desc.toolTip = toolTip;
    desc.labelledBy = labelledBy;
    return desc;
}

ControlSpec button(const QString &name, const QRect &twips, const QString &text,
                   const FontSpec &font, const QString &toolTip)
{
    ControlSpec desc;
    desc.kind = ControlKind::Button;
    desc.name = name;
    desc.twips = twips;
    desc.text = text;
    desc.font = font;
    desc.toolTip = toolTip;
    return desc;
}

// The bounding box is normalized, so a line given right to left or bottom to top still spans a
// positive area: (300,100)-(100,100) covers x 100 to 300. buildControls() does not place a line by
// this box; the LineWidget sizes itself from the end points.
ControlSpec lineControl(const QString &name, const QLine &twips, ColorSpec color, int width)
{
    ControlSpec desc;
    desc.kind = ControlKind::Line;
    desc.name = name;
    desc.line = twips;
    desc.twips = QRect(twips.p1(), twips.p2()).normalized();
    desc.foreground = color;
    desc.lineWidth = width;
    return desc;
}

// The resource path rides in `text`, which makeControl() loads as the picture's pixmap.
ControlSpec picture(const QString &name, const QRect &twips, const QString &resource,
                    const QString &accessibleName)
{
    ControlSpec desc;
    desc.kind = ControlKind::Picture;
    desc.name = name;
    desc.twips = twips;
    desc.text = resource;
    desc.accessibleName = accessibleName;
    return desc;
}

// The name and caption are fixed, so a second bar in the same table would take the same key and
// replace the first in the hash buildControls() returns.
ControlSpec recordBar(const QRect &twips)
{
    ControlSpec desc;
    desc.kind = ControlKind::RecordBar;
    desc.name = QStringLiteral("Data1");
    desc.twips = twips;
    desc.text = QStringLiteral("GPA Records");
    return desc;
}

namespace {

// The screen's background behind a control that has none of its own.
ColorSpec screenBackground(const QWidget *client)
{
    // Reads the client's palette as it stands when the control is built.
    const QColor back = client->palette().color(QPalette::Window);
    return ColorSpec::fromRgb(back.red(), back.green(), back.blue());
}

// A caption's text keeps its designed colour wherever it reads on its
// background; see readableTextColor().
void applyColors(QWidget *widget, const ControlSpec &desc, const QWidget *client)
{
    // Only a control with its own background fills it; any other is drawn over the screen, so the
    // screen's background is the one its text colour is judged against.
    QPalette palette = widget->palette();
    const ColorSpec background = desc.background.isSet() ? desc.background : screenBackground(client);
    if (desc.background.isSet()) {
        palette.setColor(QPalette::Window, desc.background.color());
        widget->setAutoFillBackground(true);
    }
    // With no designed foreground, the palette's current window-text colour is the starting point
    // handed to readableTextColor().
    const QColor designed = desc.foreground.isSet() ? desc.foreground.color()
                                                    : palette.color(QPalette::WindowText);
    palette.setColor(QPalette::WindowText, readableTextColor(background, designed));
    widget->setPalette(palette);
}

// Each widget is created as a child of `client`, which owns and deletes it.
QWidget *makeControl(QWidget *client, const ControlSpec &desc, RecordBinding *binding)
{
    switch (desc.kind) {
    case ControlKind::Label: {
        auto *l = new QLabel(desc.text, client);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(desc.alignment);
        // Captions wrap within their label, as the designs assume.
        l->setWordWrap(true);
        l->setFont(screenFont(desc.font));
        applyColors(l, desc, client);
        return l;
    }
    case ControlKind::TextBox: {
        auto *box = new TextBox(client);
        // INT_MAX lifts QLineEdit's default limit of 32767 characters; pasted length is checked by
        // the PasteGuard instead.
        box->setMaxLength(INT_MAX);
        PasteGuard::install(box);   // bound or not, no paste may freeze the screen
        box->setFont(screenFont(desc.font));
        // A box with no binding or no field is still built; it is just not bound to a record.
        if (binding && !desc.field.isEmpty())
            binding->bind(box, desc.field);
        return box;
    }
    case ControlKind::Button: {
        auto *b = new CaptionButton(desc.text, client);
        b->setFont(screenFont(desc.font));
        // Enter presses the focused button; a plain window has no default.
        b->setAutoDefault(true);
        // `buttonRole` is a bit set: DefaultButton and CancelButton may both be set on one button.
        if (desc.buttonRole & DefaultButton)
            b->setDefault(true);
        return b;
    }
    case ControlKind::Line: {
        // Each end point is converted on its own; the LineWidget sets its own geometry from these
        // pixels.
        const QLine px(twipsToPixels(desc.line.x1()), twipsToPixels(desc.line.y1()),
                       twipsToPixels(desc.line.x2()), twipsToPixels(desc.line.y2()));
        return new LineWidget(px, desc.foreground.color(), desc.lineWidth, client);
    }
    case ControlKind::Picture: {
        auto *p = new QLabel(client);
        p->setPixmap(resourcePicture(desc.text));
        p->setScaledContents(true);
        p->setAccessibleName(desc.accessibleName);
        return p;
    }
    case ControlKind::RecordBar: {
        // The bar's buttons connect to the binding, so a table with a record bar must be built
        // with one.
        Q_ASSERT(binding);
        // The bar has no background of its own: its caption is drawn on the screen's.
        auto *bar = new RecordBar(binding, client);
        applyColors(bar, desc, client);
        return bar;
    }
    }
    return nullptr;
}

} // namespace

// Builds in two passes: the first creates, places and registers every control, and the second
// links boxes to their captions once all names are known.
QHash<QString, QWidget *> buildControls(QWidget *client, std::span<const ControlSpec> specs,
                                        RecordBinding *binding)
{
    QHash<QString, QWidget *> controls;
    for (const ControlSpec &desc : specs) {
        QWidget *w = makeControl(client, desc, binding);
        w->setObjectName(desc.name);
        // A line already sized itself, at least `lineWidth` pixels thick, so its geometry is not
        // set again.
        if (desc.kind != ControlKind::Line)
            w->setGeometry(twipsToPixels(desc.twips));
        if (!desc.toolTip.isEmpty())
            w->setToolTip(desc.toolTip);
        // Labels, lines, pictures and the record bar never take the focus, so Tab moves only among
        // boxes and buttons.
        if (desc.kind == ControlKind::Label || desc.kind == ControlKind::Line
            || desc.kind == ControlKind::Picture || desc.kind == ControlKind::RecordBar)
            w->setFocusPolicy(Qt::NoFocus);
        auto *b = qobject_cast<QPushButton *>(w);
        // Return and Enter shortcuts on the client click the default button from anywhere in the
        // window, not only when it holds the focus.
        if (b && (desc.buttonRole & DefaultButton)) {
            for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
                auto *s = new QShortcut(QKeySequence(key), client);
                QObject::connect(s, &QShortcut::activated, b, &QPushButton::click);
            }
        }
        if (b && (desc.buttonRole & CancelButton)) {
            auto *s = new QShortcut(QKeySequence(Qt::Key_Escape), client);
            QObject::connect(s, &QShortcut::activated, b, &QPushButton::click);
        }
        // A repeated name replaces the earlier control in the hash; both widgets still exist as
        // children of the client.
        controls.insert(desc.name, w);
    }

    // A box's caption label stands for it: as the box's buddy it names the
    // box for screen readers, and Qt states the relation between the two.
    for (const ControlSpec &desc : specs) {
        // Runs only after every control exists, so a box may name a caption label that comes later
        // in the table.
        if (desc.labelledBy.isEmpty())
            continue;
        auto *caption = qobject_cast<QLabel *>(controls.value(desc.labelledBy));
        QWidget *box = controls.value(desc.name);
        Q_ASSERT(caption && box);
        // The name keeps no stray blanks ("Total Cumulative        G.P.A").
        const QString name = caption->text().simplified();
        if (name != caption->text())
            box->setAccessibleName(name);
        // A buddy's "&" would make an access key; no caption may add one.
        if (caption->text().contains(u'&'))
            box->setAccessibleName(name);
        else
            caption->setBuddy(box);
    }
    return controls;
}

// Links each neighbouring pair: for A, B, C that is A to B, then B to C. An empty list does
// nothing; a single name only takes the focus.
void setFocusChain(const QHash<QString, QWidget *> &controls, const QStringList &names)
{
    for (qsizetype i = 1; i < names.size(); ++i)
        QWidget::setTabOrder(controls.value(names[i - 1]), controls.value(names[i]));
    if (!names.isEmpty())
        controls.value(names.first())->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
