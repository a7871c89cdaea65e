// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMessageBox;
class QWidget;
class QString;

namespace velmora {

// The input message of both calculations: "Hey you do need to enter some
// numbers", titled "Enter a NUMBER PLEASE!!", one OK button; the main screen
// shows it with the information icon, the term screens without.
void showInputMessage(QWidget *owner, bool withIcon);

// A modal warning in the program's own words, with one OK button; the text
// is shown as plain text, never as markup.
void showProblem(QWidget *owner, const QString &title, const QString &text);

// Shows every text of `box`, its informative text included, as plain text:
// a figure or the engine's words may hold markup, and a link in them would
// open the browser. Call it once the texts are set.
void showAsPlainText(QMessageBox &box);

} // namespace velmora
