// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/importedfields.h"

#include "report/decimaltext.h"
#include "store/graderecord.h"

namespace velmora {

namespace {

// One text and one line slot per figure field; take sizes m_texts and m_lines to this count on its
// first call.
constexpr int fieldCount = GradeRecord::FieldCount;
// At most this many missing fields are named in a refusal; any further ones are only counted.
constexpr int shownMissing = 5;

// "a (the ...), b (the ...) and 3 more"
QString missingList(const QStringList &missing)
{
    // With 7 missing, the first 5 are shown as "name (words)" joined by commas, then " and 2 more"
    // is added.
    QStringList shown;
    for (const QString &name : missing.mid(0, shownMissing))
        shown.append(QStringLiteral("%1 (%2)").arg(name, fieldWords(name)));
    QString list = shown.join(QStringLiteral(", "));
    if (missing.size() > shownMissing)
        list += QStringLiteral(" and %1 more").arg(missing.size() - shownMissing);
    return list;
}

} // namespace

QString fieldWords(const QString &field)
{
    return GradeNames::isField(field) ? GradeNames::describe(field) : GradeRecord::describe(field);
}

bool ImportedFields::take(const QString &name, const QString &text, int line, QString &error)
{
    // The tables stay empty until the first field is taken. figures and names read them with
    // value(i), which gives 0 past the end, so a file with no fields at all reads as every field
    // missing.
    if (m_lines.isEmpty()) {
        m_texts = QStringList(fieldCount);
        m_lines = QList<int>(fieldCount, 0);
        m_nameTexts = QStringList(GradeNames::FieldCount);
        m_nameLines = QList<int>(GradeNames::FieldCount, 0);
    }
    // A name is looked up among the figures and among the names; a figure's slot is used when
    // there is one.
    const int place = GradeRecord::indexOf(name);
    const int namePlace = GradeNames::indexOf(name);
    if (place < 0 && namePlace < 0) {
        error = QStringLiteral("Line %1: there is no field named \"%2\".").arg(line).arg(visibleText(name));
        return false;
    }
    // The line a field was first met on. Lines count from 1, so 0 marks a field not met yet, and a
    // second meeting is refused with both lines.
    int &seen = place >= 0 ? m_lines[place] : m_nameLines[namePlace];
    if (seen != 0) {
        error = QStringLiteral("Line %1: the field %2 (%3) is there twice; it was first on line %4.")
                    .arg(line)
                    .arg(name, fieldWords(name))
                    .arg(seen);
        return false;
    }
    seen = line;
    (place >= 0 ? m_texts[place] : m_nameTexts[namePlace]) = text;
    return true;
}

bool ImportedFields::names(std::optional<GradeNames> *names, QString &error) const
{
    // Emptied first, so every refusal and the no-names case leave no names behind.
    names->reset();
    QStringList missing;
    for (int i = 0; i < GradeNames::FieldCount; ++i) {
        if (m_nameLines.value(i) == 0)
            missing.append(GradeNames::fields().at(i));
    }
    // None named: the file was written before there were names, so true is returned with no names
    // and the stored names stay.
    if (missing.size() == GradeNames::FieldCount)
        return true;
    // Every name is there, so they are read as a whole.
    if (missing.isEmpty()) {
        *names = GradeNames::fromTexts(m_nameTexts);
        return true;
    }
    // Only some names are there, which is taken as a cut-off file, e.g. "The file lacks 2 of the N
    // names: …".
    error = QStringLiteral("The file lacks %1 of the %2 names: %3.")
                .arg(missing.size())
                .arg(GradeNames::FieldCount)
                .arg(missingList(missing));
    return false;
}

std::optional<GradeFigures> ImportedFields::figures(QString &error) const
{
    QStringList missing;
    for (int i = 0; i < fieldCount; ++i) {
        if (m_lines.value(i) == 0)
            missing.append(GradeRecord::fieldNames().at(i));
    }
    // Every field was named exactly once, so the texts are read in table order; one missing field
    // refuses the whole record.
    if (missing.isEmpty())
        return GradeFigures::fromTexts(m_texts);
    error = QStringLiteral("The file lacks %1 of the %2 fields: %3.")
                .arg(missing.size())
                .arg(fieldCount)
                .arg(missingList(missing));
    return std::nullopt;
}

} // namespace velmora
