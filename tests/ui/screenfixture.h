// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A data screen in miniature for the binding's tests: a window with one
// bound text box per field, each named after its field, and the binding.

#include "store/graderecord.h"
#include "store/gradestore.h"
#include "ui/recordbinding.h"

#include "store/storefixture.h"

#include <QHash>
#include <QLineEdit>
#include <QWidget>

namespace velmora::testing {

// The 22 fields that the main screen binds.
inline QStringList mainFields()
{
    return GradeRecord::fieldNames().mid(0, 22);
}

class Screen
{
public:
    explicit Screen(const QStringList &fields, const QString &databaseName = MainScreenName)
        : binding(databaseName)
    {
        for (const QString &field : fields) {
            auto *box = new QLineEdit(&window);
            box->setObjectName(field);
            binding.bind(box, field);
            boxes.insert(field, box);
        }
    }

    QLineEdit *box(const QString &field) const { return boxes.value(field); }
    QString text(const QString &field) const { return box(field)->text(); }

    QWidget window;
    RecordBinding binding;   // after the window: goes first, while its boxes still stand
    QHash<QString, QLineEdit *> boxes;
};

} // namespace velmora::testing
