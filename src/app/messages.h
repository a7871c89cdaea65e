#pragma once

class QWidget;
class QString;

namespace velmora {

// The input message of both calculations: "Hey you do need to enter some
// numbers", titled "Enter a NUMBER PLEASE!!", one OK button; the main screen
// shows it with the information icon, the term screens without.
void showInputMessage(QWidget *owner, bool withIcon);

// A modal warning in the program's own words, with one OK button.
void showProblem(QWidget *owner, const QString &title, const QString &text);

} // namespace velmora
