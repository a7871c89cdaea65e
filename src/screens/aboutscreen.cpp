// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/aboutscreen.h"

#include "ui/controlbuilder.h"
#include "ui/version.h"
#include "ui/screennavigator.h"

#include <QPushButton>

namespace velmora {

namespace {

// Object name of the "OK" button. The constructor looks the button up by it to connect its click,
// createControls makes it the whole focus chain, and loaded gives it focus, so all three must keep
// this one name.
const QString OkButton = QStringLiteral("cmdOK");

// The warning shown in lblDisclaimer, beside the "OK" button and below the two rule lines.
const QString Disclaimer = QStringLiteral(
    "Warning: ... This Velmora is intended to keep track of your Grade Point Average in any GPA "
    "system. Any other use of this program is strictly prohibited!!");

// One line: the label is two classic lines high, which holds just one line
// of the wider faces that stand in for the classic one. Velmora is free
// software: the notice names its licence, not reserved rights.
const QString NoticeOfRights = QStringLiteral("\u00A9 Velmora. GNU GPL 3 or later.");

// Builds the spec of every control on this window; the returned list goes unchanged to
// buildControls.
QList<ControlSpec> aboutControls()
{
    // The name, version and rights labels share this one background value, so their colours cannot
    // drift apart.
    const ColorSpec nameBackground = ColorSpec::system(7);
    ControlSpec name = label(QStringLiteral("lblLabels(1)"), QRect(1800, 840, 2535, 210), QStringLiteral("Velmora"),
                             nameBackground, ColorSpec::system(9));
    ControlSpec version = label(QStringLiteral("lblLabels(2)"), QRect(2280, 1080, 1455, 165),
                                QStringLiteral("Version " VELMORA_VERSION_TEXT), nameBackground, ColorSpec::system(9));
    ControlSpec rights = label(QStringLiteral("lblLabels(3)"), QRect(1800, 1440, 2535, 375), NoticeOfRights,
                               nameBackground, ColorSpec::system(13));
    // The loop takes pointers, so the centring and top alignment change the three specs that are
    // returned below rather than copies of them.
    for (ControlSpec *centred : {&name, &version, &rights})
        centred->alignment = Qt::AlignHCenter | Qt::AlignTop;

    // The button is built first and then given its roles, so that both Enter and Escape reach the
    // one "OK" click.
    ControlSpec ok = button(OkButton, QRect(4320, 2625, 1140, 705), QStringLiteral("OK"),
                            FontSpec{QStringLiteral("MS Sans Serif"), 18, true});
    // Enter and Escape both press "OK".
    ok.buttonRole = DefaultButton | CancelButton;

    return {
        picture(QStringLiteral("Image1"), QRect(600, 840, 480, 480), QStringLiteral(":/velmora/icon.png"),
                QStringLiteral("Velmora icon: a graduation cap over rising bars")),
        label(QStringLiteral("lblTitle"), QRect(2400, 120, 1365, 480), QStringLiteral("Velmora"),
              ColorSpec::system(6), ColorSpec::fromRgb(255, 255, 128)),
        name,
        version,
        rights,
        // The two lines run across the whole width of the window.
        lineControl(QStringLiteral("Line1(0)"), QLine(0, 2280, 5760, 2280), ColorSpec::fromRgb(255, 255, 255), 2),
        lineControl(QStringLiteral("Line1(1)"), QLine(0, 2400, 5760, 2400), ColorSpec::fromRgb(128, 128, 128), 1),
        label(QStringLiteral("lblDisclaimer"), QRect(240, 2640, 3870, 660), Disclaimer, ColorSpec::system(6),
              ColorSpec::fromRgb(255, 255, 255)),
        ok,
    };
}

} // namespace

AboutScreen::AboutScreen(ScreenNavigator &navigator) : ScreenWindow(navigator, ScreenId::About)
{
    setupWindow(QStringLiteral("About GPA ..."), Frame::Fixed, QRect(1395, 1290, 5730, 3555), 8);
    createControls();
    // control finds the button among the built controls, so createControls must run before this
    // connect.
    connect(control<QPushButton>(OkButton), &QPushButton::clicked, this, &AboutScreen::returnToMain);
}

void AboutScreen::createControls()
{
    const QList<ControlSpec> specs = aboutControls();
    const auto controls = buildControls(client(), specs);
    addControls(controls);
    // The focus chain holds only the "OK" button, which is the one control here that takes input.
    setFocusChain(controls, {OkButton});
}

void AboutScreen::loaded()
{
    // Focus goes to "OK" each time the screen is loaded, not only when it is first built.
    control(OkButton)->setFocus(Qt::OtherFocusReason);
}

void AboutScreen::returnToMain()
{
    // The main screen is shown only when this screen unloads; if unload returns false, the about
    // screen stays where it is.
    if (navigator().unload(id()))
        navigator().show(ScreenId::Main);
}

} // namespace velmora
