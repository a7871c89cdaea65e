// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradefigures.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The fields an import reader has met so far and the line each stood on:
// every field must be named exactly once. A missing field is refused rather
// than taken as empty: an import replaces the whole record, and a cut-off or
// hand-trimmed file must not empty figures silently.
class ImportedFields
{
public:
    // Takes a field's text; refuses an unknown or repeated name.
    bool take(const QString &name, const QString &text, int line, QString &error);

    // The record, or the fields the file lacks.
    std::optional<GradeFigures> figures(QString &error) const;

private:
    QStringList m_texts;
    QList<int> m_lines;
};

} // namespace velmora
