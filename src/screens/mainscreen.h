// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calcroles.h"
#include "ui/screenwindow.h"

class QMenuBar;

namespace velmora {

class CommonDialog;
class RecordBinding;

// `Frmmain`: the term points and hours of the ten terms, the totals and the
// cumulative GPA, with the menus that open every other screen.
class MainScreen : public ScreenWindow, private CalcBoxes
{
    Q_OBJECT
public:
    explicit MainScreen(ScreenNavigator &navigator);
    ~MainScreen() override;

    RecordBinding *binding() const override { return m_binding; }
    CommonDialog *commonDialog() const { return m_commonDialog; }
    void loaded() override;

private:
    QMenuBar *createMenus();
    void createControls();
    void connectCommands();

    void updateCumulative();
    void clearAll();

    // CalcBoxes: the roles of the cumulative calculation on this screen.
    QString text(Role role) const override;
    void setText(Role role, const QString &text) override;
    void showInputMessage() override;
    QString boxName(Role role) const;

    RecordBinding *m_binding;
    CommonDialog *m_commonDialog;
};

} // namespace velmora
