// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSortFilterProxyModel>
#include <QString>

namespace velmora {

// The help index's keywords that hold the letters the student typed (see
// HelpWords::indexLists), in alphabetical order.
class HelpIndexEntries : public QSortFilterProxyModel
{
public:
    explicit HelpIndexEntries(QObject *parent);

    void setTyped(const QString &typed);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    QString m_typed;
};

} // namespace velmora
