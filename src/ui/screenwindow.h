// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/screenid.h"

#include <QHash>
#include <QWidget>

class QMenuBar;

namespace velmora {

class RecordBinding;
class ScreenNavigator;

// A screen: a top-level window whose client area holds the controls of its
// layout table. Positions in the table are relative to the client area,
// which lies below the menu bar where the screen has one.
class ScreenWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Frame { Fixed, Sizable };

    ScreenWindow(ScreenNavigator &navigator, ScreenId id);

    ScreenId id() const { return m_id; }
    ScreenNavigator &navigator() const { return m_navigator; }
    QWidget *client() const { return m_client; }
    QWidget *control(const QString &name) const { return m_controls.value(name); }
    template <typename T> T *control(const QString &name) const
    {
        return qobject_cast<T *>(m_controls.value(name));
    }

    // The screen's `Data1`, or none for screens that keep no figures.
    virtual RecordBinding *binding() const { return nullptr; }
    // Called once the screen is loaded and its binding filled.
    virtual void loaded() {}

protected:
    // Window frame, caption, background, client area (twips, on the display).
    void setupWindow(const QString &caption, Frame frame, const QRect &clientTwips,
                     int backgroundIndex, QMenuBar *menuBar = nullptr);
    void addControls(const QHash<QString, QWidget *> &controls);
    void closeEvent(QCloseEvent *event) override;

private:
    ScreenNavigator &m_navigator;
    ScreenId m_id;
    QWidget *m_client = nullptr;
    QHash<QString, QWidget *> m_controls;
};

} // namespace velmora
