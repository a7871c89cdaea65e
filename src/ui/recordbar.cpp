// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recordbar.h"

#include "ui/recordbinding.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace velmora {

namespace {

constexpr int ButtonWidth = 16;
constexpr QSize DefaultSize(92, 23);   // the main screen's bar: 1380 x 345 twips

// The caption between the buttons: it shrinks with the bar and shows what
// fits, ending in an ellipsis, instead of pushing the buttons out.
class CaptionLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        // A caption cut down to its ellipsis says nothing; the tool tip keeps it.
        if (shown.size() > 1 || shown == text())
            painter.drawText(area, Qt::AlignCenter, shown);
    }
};

QToolButton *makeButton(QWidget *bar, const char *name, const QString &text, const QString &accessibleName)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(ButtonWidth);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    QFont small = button->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    button->setFont(small);
    return button;
}

} // namespace

RecordBar::RecordBar(RecordBinding *binding, QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("GPA Records"));

    auto *first = makeButton(this, "recordFirst", QStringLiteral("|<"), tr("First record"));
    auto *previous = makeButton(this, "recordPrevious", QStringLiteral("<"), tr("Previous record"));
    auto *next = makeButton(this, "recordNext", QStringLiteral(">"), tr("Next record"));
    auto *last = makeButton(this, "recordLast", QStringLiteral(">|"), tr("Last record"));

    auto *caption = new CaptionLabel(QStringLiteral("GPA Records"), this);
    caption->setObjectName(QStringLiteral("recordCaption"));
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The narrow bars of the screens cut the caption; the tool tip keeps it.
    caption->setToolTip(caption->text());
    QFont small = caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    caption->setFont(small);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(first);
    layout->addWidget(previous);
    layout->addWidget(caption, 1);
    layout->addWidget(next);
    layout->addWidget(last);

    // Each move writes the binding back first; failures reach the screen
    // through the binding's failed() signal.
    connect(first, &QToolButton::clicked, binding, &RecordBinding::moveFirst);
    connect(previous, &QToolButton::clicked, binding, &RecordBinding::movePrevious);
    connect(next, &QToolButton::clicked, binding, &RecordBinding::moveNext);
    connect(last, &QToolButton::clicked, binding, &RecordBinding::moveLast);

    resize(DefaultSize);
}

} // namespace velmora
