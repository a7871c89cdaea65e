// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screenkit.h"

#include "ui/pasteguard.h"
#include "ui/recordbar.h"
#include "ui/recordbinding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <climits>
#include <cmath>

namespace velmora {

QRect twipsToPixels(const QRect &twips)
{
    return QRect(twipsToPixels(twips.x()), twipsToPixels(twips.y()),
                 twipsToPixels(twips.width()), twipsToPixels(twips.height()));
}

QRect pixelsToTwips(const QRect &pixels)
{
    return QRect(pixels.x() * TwipsPerPixel, pixels.y() * TwipsPerPixel,
                 pixels.width() * TwipsPerPixel, pixels.height() * TwipsPerPixel);
}

QColor systemColor(int index)
{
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
    default: return QColor(0, 0, 0);
    }
}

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
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorSpec::color() const
{
    return fixed ? QColor::fromRgb(rgb) : systemColor(systemIndex);
}

QColor readableTextColor(const ColorSpec &background, const QColor &designed)
{
    const QColor back = background.color();
    if (contrastRatio(designed, back) >= ReadableContrast)
        return designed;
    if (!background.fixed) {
        const QColor matching = matchingTextColor(background.systemIndex);
        if (matching.isValid() && contrastRatio(matching, back) >= ReadableContrast)
            return matching;
    }
    const QColor black(Qt::black), white(Qt::white);
    return contrastRatio(black, back) >= contrastRatio(white, back) ? black : white;
}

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
    const QColor back = client->palette().color(QPalette::Window);
    return ColorSpec::fromRgb(back.red(), back.green(), back.blue());
}

// A caption's text keeps its designed colour wherever it reads on its
// background; see readableTextColor().
void applyColors(QWidget *widget, const ControlSpec &desc, const QWidget *client)
{
    QPalette palette = widget->palette();
    const ColorSpec background = desc.background.isSet() ? desc.background : screenBackground(client);
    if (desc.background.isSet()) {
        palette.setColor(QPalette::Window, desc.background.color());
        widget->setAutoFillBackground(true);
    }
    const QColor designed = desc.foreground.isSet() ? desc.foreground.color()
                                                    : palette.color(QPalette::WindowText);
    palette.setColor(QPalette::WindowText, readableTextColor(background, designed));
    widget->setPalette(palette);
}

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
        box->setMaxLength(INT_MAX);
        PasteGuard::install(box);   // bound or not, no paste may freeze the screen
        box->setFont(screenFont(desc.font));
        if (binding && !desc.field.isEmpty())
            binding->bind(box, desc.field);
        return box;
    }
    case ControlKind::Button: {
        auto *b = new CaptionButton(desc.text, client);
        b->setFont(screenFont(desc.font));
        // Enter presses the focused button; a plain window has no default.
        b->setAutoDefault(true);
        if (desc.buttonRole & DefaultButton)
            b->setDefault(true);
        return b;
    }
    case ControlKind::Line: {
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

QHash<QString, QWidget *> buildControls(QWidget *client, std::span<const ControlSpec> specs,
                                        RecordBinding *binding)
{
    QHash<QString, QWidget *> controls;
    for (const ControlSpec &desc : specs) {
        QWidget *w = makeControl(client, desc, binding);
        w->setObjectName(desc.name);
        if (desc.kind != ControlKind::Line)
            w->setGeometry(twipsToPixels(desc.twips));
        if (!desc.toolTip.isEmpty())
            w->setToolTip(desc.toolTip);
        if (desc.kind == ControlKind::Label || desc.kind == ControlKind::Line
            || desc.kind == ControlKind::Picture || desc.kind == ControlKind::RecordBar)
            w->setFocusPolicy(Qt::NoFocus);
        auto *b = qobject_cast<QPushButton *>(w);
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
        controls.insert(desc.name, w);
    }

    // A box's caption label stands for it: as the box's buddy it names the
    // box for screen readers, and Qt states the relation between the two.
    for (const ControlSpec &desc : specs) {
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

void setFocusChain(const QHash<QString, QWidget *> &controls, const QStringList &names)
{
    for (qsizetype i = 1; i < names.size(); ++i)
        QWidget::setTabOrder(controls.value(names[i - 1]), controls.value(names[i]));
    if (!names.isEmpty())
        controls.value(names.first())->setFocus(Qt::OtherFocusReason);
}

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
}

namespace {

// Alt with a character reaches a box only when it is no access key: access
// keys are shortcuts and never get here. Control+Alt is AltGr on some
// desktops, and Option composes characters on macOS; those still type.
bool typesByAccident(const QKeyEvent *event)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(event);
    return false;
#else
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && !event->text().isEmpty()
           && event->text().front().isPrint();
#endif
}

} // namespace

void TextBox::keyPressEvent(QKeyEvent *event)
{
    if (typesByAccident(event)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

CaptionButton::CaptionButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    int flags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    painter.drawItemText(area, flags, option.palette, isEnabled(), text(), QPalette::ButtonText);
}

namespace {

QAccessibleInterface *lineAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String(LineWidget::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
    return nullptr;
}

} // namespace

LineWidget::LineWidget(const QLine &pixels, const QColor &color, int width, QWidget *parent)
    : QWidget(parent), m_line(pixels), m_color(color), m_width(width)
{
    static const bool separators = (QAccessible::installFactory(lineAccessible), true);
    Q_UNUSED(separators);

    const QRect box = QRect(pixels.p1(), pixels.p2()).normalized();
    setGeometry(box.x(), box.y(), qMax(box.width(), width), qMax(box.height(), width));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::FlatCap));
    // Keep the whole stroke inside the widget at any scale: a stroke is
    // centred on its line, so move it half a width into the widget.
    QLineF line = QLineF(m_line.translated(-geometry().topLeft()));
    if (line.dx() == 0)
        line.translate(m_width / 2.0, 0);
    if (line.dy() == 0)
        line.translate(0, m_width / 2.0);
    painter.drawLine(line);
}

} // namespace velmora
