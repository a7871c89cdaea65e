// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calcroles.h"
#include "ui/screenwindow.h"

namespace velmora {

class RecordBinding;
struct TermLayout;

// `frmquarter1` to `frmquarter10`: the class grades and class hours of one
// term, its term points, term hours and term GPA. The ten screens are one
// class; everything in which they differ is one row of the table of terms.
class TermScreen : public ScreenWindow, private CalcBoxes
{
    Q_OBJECT
public:
    TermScreen(ScreenNavigator &navigator, int term);
    ~TermScreen() override;

    int term() const;
    // The database file as this screen's `Data1` names it; the letter case
    // differs between term 1 and the others, the file is the same.
    QString databaseName() const;

    RecordBinding *binding() const override { return m_binding; }
    void loaded() override;

private:
    void createControls();
    void connectCommands();

    void updateTerm();
    void returnToMain();

    // The name of a control on this screen from its base name ("Text8" is
    // "FourthText8" on term 4).
    QString controlName(const QString &baseName) const;

    // CalcBoxes: the roles of the term calculation on this screen.
    QString text(Role role) const override;
    void setText(Role role, const QString &text) override;
    void showInputMessage() override;
    QString boxName(Role role) const;

    const TermLayout &m_layout;
    RecordBinding *m_binding;
};

} // namespace velmora
