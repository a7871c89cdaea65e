// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/importedfields.h"

#include "report/decimaltext.h"
#include "store/graderecord.h"

namespace velmora {

namespace {
constexpr int fieldCount = GradeRecord::FieldCount;
}

bool ImportedFields::take(const QString &name, const QString &text, int line, QString &error)
{
    if (m_lines.isEmpty()) {
        m_texts = QStringList(fieldCount);
        m_lines = QList<int>(fieldCount, 0);
    }
    const int place = GradeRecord::indexOf(name);
    if (place < 0) {
        error = QStringLiteral("Line %1: there is no field named \"%2\".").arg(line).arg(visibleText(name));
        return false;
    }
    if (m_lines[place] != 0) {
        error = QStringLiteral("Line %1: the field %2 (%3) is there twice; it was first on line %4.")
                    .arg(line)
                    .arg(name, GradeRecord::describe(name))
                    .arg(m_lines[place]);
        return false;
    }
    m_lines[place] = line;
    m_texts[place] = text;
    return true;
}

std::optional<GradeFigures> ImportedFields::figures(QString &error) const
{
    QStringList missing;
    for (int i = 0; i < fieldCount; ++i) {
        if (m_lines.value(i) == 0)
            missing.append(GradeRecord::fieldNames().at(i));
    }
    if (missing.isEmpty())
        return GradeFigures::fromTexts(m_texts);
    constexpr int named = 5;
    QStringList shown;
    for (const QString &name : missing.mid(0, named))
        shown.append(QStringLiteral("%1 (%2)").arg(name, GradeRecord::describe(name)));
    error = QStringLiteral("The file lacks %1 of the %2 fields: %3")
                .arg(missing.size())
                .arg(fieldCount)
                .arg(shown.join(QStringLiteral(", ")));
    if (missing.size() > named)
        error += QStringLiteral(" and %1 more").arg(missing.size() - named);
    error += QLatin1Char('.');
    return std::nullopt;
}

} // namespace velmora
