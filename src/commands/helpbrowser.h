// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextBrowser>

class QHelpEngine;

namespace velmora {

// The help page on view: reads the book's pages and their style sheet
// through the help engine.
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent);

    QVariant loadResource(int type, const QUrl &name) override;

private:
    QHelpEngine *m_engine;
};

} // namespace velmora
