// SPDX-License-Identifier: GPL-3.0-or-later
// How well every caption reads: each label and button of the fourteen screens
// is drawn under the default palette, a dark desktop's (the values that Qt's
// GTK platform theme gives with GTK_THEME=Adwaita:dark) and a high-contrast
// one, and the contrast of its text against its background is measured from
// the pixels drawn. Under the dark and high-contrast palettes every caption
// reads at 4.5:1 or better; under the default palette every caption keeps the
// colour its layout gives.
//
// The lowest figure of each screen is printed; with VELMORA_CONTRAST_REPORT
// set, every figure is.

#include "guifixture.h"
#include "screens/screenfactory.h"
#include "termnames.h"
#include "ui/screenkit.h"
#include "ui/screennavigator.h"
#include "ui/screenwindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <map>

using namespace velmora;
using namespace velmora::testing;

Q_DECLARE_METATYPE(ScreenId)

namespace {

QPalette paletteOf(const std::map<QPalette::ColorRole, QColor> &roles)
{
    QPalette p;
    for (const auto &[role, color] : roles)
        p.setColor(role, color);
    return p;
}

// Adwaita:dark through Qt's GTK 3 platform theme (qt6-gtk-platformtheme).
QPalette adwaitaDark()
{
    return paletteOf({
        {QPalette::WindowText, QColor(QRgb(0xf0f0f0))}, {QPalette::Button, QColor(QRgb(0x323232))},
        {QPalette::Light, QColor(QRgb(0x4b4b4b))},      {QPalette::Midlight, QColor(QRgb(0x2a2a2a))},
        {QPalette::Dark, QColor(QRgb(0x212121))},       {QPalette::Mid, QColor(QRgb(0x262626))},
        {QPalette::Text, QColor(QRgb(0xf0f0f0))},       {QPalette::BrightText, QColor(QRgb(0x4b4b4b))},
        {QPalette::ButtonText, QColor(QRgb(0xf0f0f0))}, {QPalette::Base, QColor(QRgb(0x242424))},
        {QPalette::Window, QColor(QRgb(0x323232))},     {QPalette::Shadow, QColor(QRgb(0x191919))},
        {QPalette::Highlight, QColor(QRgb(0x308cc6))},  {QPalette::HighlightedText, QColor(QRgb(0xf0f0f0))},
        {QPalette::ToolTipBase, QColor(QRgb(0xffffdc))}, {QPalette::ToolTipText, QColor(QRgb(0x000000))},
        {QPalette::PlaceholderText, QColor(QRgb(0xf0f0f0))},
    });
}

// White and yellow on black, with a cyan highlight.
QPalette highContrast()
{
    return paletteOf({
        {QPalette::WindowText, QColor(QRgb(0xffffff))}, {QPalette::Button, QColor(QRgb(0x000000))},
        {QPalette::Light, QColor(QRgb(0xffffff))},      {QPalette::Midlight, QColor(QRgb(0x808080))},
        {QPalette::Dark, QColor(QRgb(0x808080))},       {QPalette::Mid, QColor(QRgb(0x808080))},
        {QPalette::Text, QColor(QRgb(0xffffff))},       {QPalette::BrightText, QColor(QRgb(0xffffff))},
        {QPalette::ButtonText, QColor(QRgb(0xffffff))}, {QPalette::Base, QColor(QRgb(0x000000))},
        {QPalette::Window, QColor(QRgb(0x000000))},     {QPalette::Shadow, QColor(QRgb(0x000000))},
        {QPalette::Highlight, QColor(QRgb(0x1aebff))},  {QPalette::HighlightedText, QColor(QRgb(0x000000))},
        {QPalette::ToolTipBase, QColor(QRgb(0x000000))}, {QPalette::ToolTipText, QColor(QRgb(0xffff00))},
        {QPalette::PlaceholderText, QColor(QRgb(0xffffff))},
    });
}

enum class Scheme { Default, Dark, HighContrast };

struct Figure
{
    QString control;
    QColor text, background;
    double contrast = 1;
};

// The background is the colour most pixels have; the text is the pixel that
// stands out from it the most (the full colour of a glyph's stem, not the
// blend of an edge).
Figure measure(QWidget *w)
{
    QImage image = w->grab().toImage();
    if (qobject_cast<QAbstractButton *>(w)) {
        // Inside the button's frame.
        const int inset = qMin(4, qMin(image.width(), image.height()) / 4);
        image = image.copy(image.rect().adjusted(inset, inset, -inset, -inset));
    }
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb background = 0;
    int most = -1;
    for (const auto &[rgb, n] : counts)
        if (n > most)
            most = n, background = rgb;
    Figure f{w->objectName(), QColor(background), QColor(background), 1};
    for (const auto &[rgb, n] : counts) {
        const double c = contrastRatio(QColor(rgb), QColor(background));
        if (c > f.contrast)
            f.contrast = c, f.text = QColor(rgb);
    }
    return f;
}

QString screenLabel(ScreenId id)
{
    return screenName(id);
}

// Labels whose layout gives their text a colour of its own; every other
// label's text is the palette's window text.
QColor designedText(ScreenId id, const QString &label)
{
    if (isTermScreen(id) && label == termControlName(termOf(id), QStringLiteral("Label3")))
        return systemColor(termOf(id) <= 2 ? 8 : 21);
    if (id == ScreenId::Scale && label != QLatin1String("Label40"))
        return systemColor(5);
    if (id == ScreenId::About) {
        if (label == QLatin1String("lblTitle"))
            return QColor(255, 255, 128);
        if (label == QLatin1String("lblLabels(1)") || label == QLatin1String("lblLabels(2)"))
            return systemColor(9);
        if (label == QLatin1String("lblLabels(3)"))
            return systemColor(13);
        if (label == QLatin1String("lblDisclaimer"))
            return QColor(255, 255, 255);
    }
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace

Q_DECLARE_METATYPE(Scheme)

class tst_Contrast : public QObject
{
    Q_OBJECT

    ScreenNavigator m_nav{createScreen};
    QPalette m_default;

private slots:
    void initTestCase() { m_default = QApplication::palette(); }
    void cleanup() { QApplication::setPalette(m_default); }

    // The measure itself, against pairs whose ratios are well known.
    void contrastRatioOfKnownPairs_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("the same grey") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
        QTest::newRow("#767676 on white, the lightest grey that reads") << QColor(0x76, 0x76, 0x76)
                                                                        << QColor(Qt::white) << 4.54;
        QTest::newRow("#777777 on white, just too light") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    }
    void contrastRatioOfKnownPairs()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QCOMPARE(std::round(contrastRatio(a, b) * 100) / 100, ratio);
    }

    void everyCaptionReads_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<ScreenId>("id");
        const std::pair<const char *, Scheme> schemes[] = {
            {"default", Scheme::Default}, {"Adwaita dark", Scheme::Dark}, {"high contrast", Scheme::HighContrast}};
        for (const auto &[name, scheme] : schemes)
            for (int s = int(ScreenId::Main); s <= int(ScreenId::Quit); ++s)
                QTest::addRow("%s %s", name, qPrintable(screenLabel(ScreenId(s)))) << scheme << ScreenId(s);
    }
    void everyCaptionReads()
    {
        QFETCH(Scheme, scheme);
        QFETCH(ScreenId, id);
        QApplication::setPalette(scheme == Scheme::Dark           ? adwaitaDark()
                                 : scheme == Scheme::HighContrast ? highContrast()
                                                                  : m_default);
        std::unique_ptr<ScreenWindow> screen(createScreen(id, m_nav));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));

        const bool report = qEnvironmentVariableIsSet("VELMORA_CONTRAST_REPORT");
        QList<QWidget *> captioned;
        for (QLabel *l : screen->client()->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                captioned << l;
        for (QAbstractButton *b : screen->client()->findChildren<QAbstractButton *>())
            captioned << b;
        QVERIFY(captioned.size() >= 3);

        Figure lowest{{}, {}, {}, 22};
        for (QWidget *w : captioned) {
            const Figure f = measure(w);
            if (report)
                qInfo("%s\t%s\t%.2f\ttext %s on %s", qPrintable(screenLabel(id)), qPrintable(f.control), f.contrast,
                      qPrintable(f.text.name()), qPrintable(f.background.name()));
            if (f.contrast == 1) {
                // Only the record bar's caption may draw nothing: on the term
                // screens' narrow bars none of it fits (its tool tip keeps it).
                QVERIFY2(w->objectName() == QLatin1String("recordCaption") && isTermScreen(id),
                         qPrintable(w->objectName() + " draws no text"));
                continue;
            }
            if (f.contrast < lowest.contrast)
                lowest = f;
            if (scheme != Scheme::Default)
                QVERIFY2(f.contrast >= ReadableContrast,
                         qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                        .arg(f.control, f.text.name(), f.background.name())
                                        .arg(f.contrast, 0, 'f', 2)));
            else if (auto *l = qobject_cast<QLabel *>(w); l && l->objectName() != QLatin1String("recordCaption"))
                QCOMPARE(l->palette().color(QPalette::WindowText), designedText(id, l->objectName()));
        }
        qInfo("lowest %.2f:1, %s (text %s on %s)", lowest.contrast, qPrintable(lowest.control),
              qPrintable(lowest.text.name()), qPrintable(lowest.background.name()));
    }
};

VELMORA_GUI_TEST_MAIN(tst_Contrast)
#include "tst_contrast.moc"
