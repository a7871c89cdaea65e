// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/screennavigator.h"

#include "ui/recordbinding.h"
#include "ui/screenwindow.h"

#include "ui/messages.h"
#include "ui/storeprompts.h"

#include <QApplication>
#include <QMessageBox>

namespace velmora {

namespace {

// A store message ends in a line on what became of the figures on the
// screen ("still on the screen"), which does not hold once the program has
// ended; the report names the file and the reason alone.
QString withoutScreenOutcome(const QString &message)
{
    const qsizetype lastLine = message.lastIndexOf(QLatin1Char('\n'));
    return lastLine < 0 ? message : message.left(lastLine);
}

} // namespace

ScreenNavigator::ScreenNavigator(Factory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
}

ScreenNavigator::~ScreenNavigator()
{
    // Ending the program unloads nothing and writes nothing back.
    for (const QPointer<ScreenWindow> &screen : std::as_const(m_loaded))
        delete screen.data();
}

ScreenWindow *ScreenNavigator::screen(ScreenId id) const
{
    return m_loaded.value(id).data();
}

QList<ScreenId> ScreenNavigator::loadedScreens() const
{
    return m_loaded.keys();
}

bool ScreenNavigator::show(ScreenId id)
{
    if (ScreenWindow *existing = screen(id)) {
        existing->show();
        existing->raise();
        existing->activateWindow();
        return true;
    }

    ScreenWindow *screen = m_factory(id, *this);
    // The load step of every screen but the main one unloads the main
    // screen, so its write-back is done before this screen's binding reads.
    if (id != ScreenId::Main && m_loaded.contains(ScreenId::Main) && !unload(ScreenId::Main)) {
        delete screen;
        return false;
    }
    m_loaded.insert(id, screen);

    // The navigator reports faults of opening and writing back itself; the
    // screen's own report of binding faults is for the record bar's moves.
    if (RecordBinding *binding = screen->binding()) {
        binding->setPrompts(storePrompts(screen));
        const QSignalBlocker quiet(binding);
        if (!binding->open())
            showProblem(screen, QStringLiteral("Velmora"), binding->lastError());
    }
    screen->loaded();
    screen->show();
    screen->raise();
    screen->activateWindow();
    return true;
}

bool ScreenNavigator::writeBackBeforeLeaving(ScreenWindow *screen)
{
    RecordBinding *binding = screen->binding();
    if (!binding)
        return true;
    const QSignalBlocker quiet(binding);
    while (!binding->writeBack()) {
        if (binding->wasCancelled())
            return false;   // the user chose to stay when asked about another program's change
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Velmora"), binding->lastError(),
                        QMessageBox::Retry | QMessageBox::Discard | QMessageBox::Cancel, screen);
        box.setInformativeText(QStringLiteral(
            "Retry to try storing them again, Cancel to stay on this screen with your figures, "
            "or Discard to leave without storing the changes."));
        showAsPlainText(box);   // the engine's words may hold anything
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = box.exec();
        if (answer == QMessageBox::Discard)
            return true;
        if (answer != QMessageBox::Retry)
            return false;
    }
    return true;
}

bool ScreenNavigator::unload(ScreenId id)
{
    ScreenWindow *screen = this->screen(id);
    if (!screen)
        return true;
    if (!writeBackBeforeLeaving(screen))
        return false;
    if (RecordBinding *binding = screen->binding())
        binding->close();
    m_loaded.remove(id);
    screen->hide();
    screen->deleteLater();
    return true;
}

void ScreenNavigator::end()
{
    if (m_ended)
        return;
    m_ended = true;
    emit ended();
}

bool ScreenNavigator::closeBox(ScreenId id)
{
    if (!unload(id))
        return false;
    if (m_loaded.isEmpty())
        end();
    return true;
}

QStringList ScreenNavigator::storeLoadedScreens()
{
    QStringList failures;
    if (m_ended)
        return failures;
    for (const QPointer<ScreenWindow> &screen : std::as_const(m_loaded)) {
        RecordBinding *binding = screen ? screen->binding() : nullptr;
        if (!binding)
            continue;
        // Nobody may be there to answer: a figure another program changed
        // keeps the file's text, and what was not stored is reported.
        binding->setPrompts(unattendedPrompts(&failures));
        const QSignalBlocker quiet(binding);
        if (!binding->writeBack())
            failures.append(withoutScreenOutcome(binding->lastError()));
        binding->setPrompts(storePrompts(screen));
    }
    return failures;
}

QStringList ScreenNavigator::endKeepingFigures()
{
    const QStringList failures = storeLoadedScreens();
    // Closed, a binding stores nothing more, should a question already open
    // on its screen be answered with Retry before the program ends.
    for (const QPointer<ScreenWindow> &screen : std::as_const(m_loaded)) {
        if (RecordBinding *binding = screen ? screen->binding() : nullptr)
            binding->close();
    }
    end();
    return failures;
}

void ScreenNavigator::bringForward()
{
    for (const QPointer<ScreenWindow> &screen : std::as_const(m_loaded)) {
        if (!screen)
            continue;
        screen->setWindowState(screen->windowState() & ~Qt::WindowMinimized);
        screen->show();
        screen->raise();
        screen->activateWindow();
        // Where the desktop keeps the focus where it is, the task bar entry
        // asks for attention instead.
        QApplication::alert(screen);
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace velmora
