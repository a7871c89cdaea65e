// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace velmora {

// The fourteen screens: the main screen, term screens 1 to 10, the grade
// scale, About and quit screens.
enum class ScreenId { Main, Term1, Term2, Term3, Term4, Term5, Term6, Term7, Term8, Term9, Term10,
                      Scale, About, Quit };

constexpr ScreenId termScreen(int term) { return ScreenId(int(ScreenId::Term1) + term - 1); }
constexpr int termOf(ScreenId id) { return int(id) - int(ScreenId::Term1) + 1; }
constexpr bool isTermScreen(ScreenId id) { return id >= ScreenId::Term1 && id <= ScreenId::Term10; }

// The screen's object name: Frmmain, frmquarter1..10, frmScale, frmAbout, frmquit.
QString screenName(ScreenId id);

} // namespace velmora
