// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradefigures.h"
#include "store/gradenames.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace velmora {

// The fields an import reader has met so far and the line each stood on:
// every field must be named exactly once. A missing field is refused rather
// than taken as empty: an import replaces the whole record, and a cut-off or
// hand-trimmed file must not empty figures silently.
//
// The names (GradeNames::fields()) come after the figures in a file written
// since there were names, all of them or none: a file without any (written
// before) leaves the names as they are, and one with some but not all is
// refused as cut off.
class ImportedFields
{
public:
    // Takes a field's text, a figure's or a name's; refuses an unknown or
    // repeated name.
    bool take(const QString &name, const QString &text, int line, QString &error);

    // The record, or the fields the file lacks.
    std::optional<GradeFigures> figures(QString &error) const;

    // The names: none when the file names none of them; false, with the
    // names the file lacks in `error`, when it names only some.
    bool names(std::optional<GradeNames> *names, QString &error) const;

private:
    QStringList m_texts;
    QList<int> m_lines;
    QStringList m_nameTexts;
    QList<int> m_nameLines;
};

// A field of the figures or of the names in the user's words: "the points
// of term 1", "the name of term 1".
QString fieldWords(const QString &field);

} // namespace velmora
