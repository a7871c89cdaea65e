// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace velmora {

// A text box. Alt with a letter that is no access key types nothing: the
// keyboard never puts a character into a figure by accident.
class TextBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace velmora
