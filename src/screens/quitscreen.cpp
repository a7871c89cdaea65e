// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/quitscreen.h"

#include "ui/controlbuilder.h"
#include "ui/screennavigator.h"

#include <QPushButton>

namespace velmora {

namespace {

// The question label and the buttons share this family, bold, in two sizes.
const FontSpec captionFont{QStringLiteral("MS Sans Serif"), 9.75, true};
const FontSpec buttonFont{QStringLiteral("MS Sans Serif"), 13.5, true};

} // namespace

QuitScreen::QuitScreen(ScreenNavigator &navigator) : ScreenWindow(navigator, ScreenId::Quit)
{
    setupWindow(QStringLiteral("Quit the program?"), Frame::Fixed, QRect(1260, 1290, 4920, 3795), 6);
    createControls();
    connectCommands();
}

void QuitScreen::createControls()
{
    ControlSpec question = label(QStringLiteral("quitLabel1"), QRect(360, 0, 4095, 255),
                                 QStringLiteral("Are you SURE you would like to QUIT?"),
                                 ColorSpec::system(9));
    // The font is set after the spec is built, since this label() call takes none.
    question.font = captionFont;
    const ControlSpec specs[] = {
        question,
        picture(QStringLiteral("Image1"), QRect(0, 240, 4800, 3000), QStringLiteral(":/velmora/quit.png"),
                QStringLiteral("A house at night and a graduation cap")),
        button(QStringLiteral("quitCommand1"), QRect(240, 3360, 2055, 360), QStringLiteral("OK"), buttonFont),
        button(QStringLiteral("Command1"), QRect(2520, 3360, 2055, 360), QStringLiteral("Cancel"), buttonFont),
    };
    const auto controls = buildControls(client(), specs);
    addControls(controls);
    // Focus starts on "OK", then moves to "Cancel".
    setFocusChain(controls, {QStringLiteral("quitCommand1"), QStringLiteral("Command1")});
}

void QuitScreen::connectCommands()
{
    // "OK" ends the whole program through the navigator without unloading this screen first.
    connect(control<QPushButton>(QStringLiteral("quitCommand1")), &QPushButton::clicked, this,
            [this] { navigator().end(); });
    // "Cancel" shows the main screen only if this screen unloads; otherwise the question stays
    // open.
    connect(control<QPushButton>(QStringLiteral("Command1")), &QPushButton::clicked, this, [this] {
        if (navigator().unload(ScreenId::Quit))
            navigator().show(ScreenId::Main);
    });
}

} // namespace velmora
