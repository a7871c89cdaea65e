// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradefigures.h"

namespace velmora {

GradeFigures::GradeFigures()
{
    // FieldCount empty texts, so every place GradeRecord::indexOf returns is a valid index into
    // m_texts.
    m_texts.resize(GradeRecord::FieldCount);
}

std::optional<GradeFigures> GradeFigures::fromTexts(const QStringList &textsInTableOrder)
{
    // Only the count is checked; the texts are taken as they stand, place i belonging to
    // GradeRecord::fieldNames() at i.
    if (textsInTableOrder.size() != GradeRecord::FieldCount)
        return std::nullopt;
    GradeFigures figures;
    figures.m_texts = textsInTableOrder;
    return figures;
}

QString GradeFigures::text(const QString &field) const
{
    const int index = GradeRecord::indexOf(field);
    return index < 0 ? QString() : m_texts.at(index);
}

bool GradeFigures::setText(const QString &field, const QString &text)
{
    const int index = GradeRecord::indexOf(field);
    if (index < 0)
        return false;
    m_texts[index] = text;
    return true;
}

QStringList GradeFigures::differingFields(const GradeFigures &other) const
{
    QStringList fields;
    const QStringList &names = GradeRecord::fieldNames();
    // Both lists always hold FieldCount texts, so they are compared place by place and the result
    // keeps table order.
    for (int i = 0; i < GradeRecord::FieldCount; ++i) {
        if (m_texts.at(i) != other.m_texts.at(i))
            fields.append(names.at(i));
    }
    return fields;
}

bool GradeFigures::isEmpty() const
{
    for (const QString &text : m_texts) {
        // A text of spaces is not empty and makes the whole value not empty.
        if (!text.isEmpty())
            return false;
    }
    return true;
}

} // namespace velmora
