// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/helpindexentries.h"

#include "commands/helpwords.h"

namespace velmora {

HelpIndexEntries::HelpIndexEntries(QObject *parent) : QSortFilterProxyModel(parent)
{
    // Case is ignored, so keywords sort alphabetically whatever their capitals.
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void HelpIndexEntries::setTyped(const QString &typed)
{
    m_typed = typed;
    // Filtering reads m_typed, so the filter is run again here; without it the list would keep the
    // rows chosen for the letters typed before.
    invalidateFilter();
}

bool HelpIndexEntries::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    return HelpWords::indexLists(sourceModel()->index(row, 0, parent).data().toString(), m_typed);
}

} // namespace velmora
