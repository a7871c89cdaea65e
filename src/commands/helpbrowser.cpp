// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/helpbrowser.h"

#include <QHelpEngine>

namespace velmora {

HelpBrowser::HelpBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine) {}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // Links within a page (its style sheet) are relative to the page.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() == QLatin1String("qthelp"))
        return m_engine->fileData(url);
    return QTextBrowser::loadResource(type, name);
}

} // namespace velmora
