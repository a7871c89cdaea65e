// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/gradenames.h"

#include <QHash>

namespace velmora {

namespace {

// Places in table order: the three single fields at 0..2, the ten term names at 3..12, the sixty
// class names from 13 to 72 and the letter scale last at 73, FieldCount being 3 + 10 + 60 + 1 =
// 74.
constexpr int StudentIndex = 0;
constexpr int SchoolIndex = 1;
constexpr int StudentIdIndex = 2;
constexpr int FirstTermIndex = 3;
constexpr int FirstClassIndex = FirstTermIndex + GradeNames::TermCount;
constexpr int LetterScaleIndex = GradeNames::FieldCount - 1;

// Inclusive range 1..last; zero and negatives are outside.
bool inRange(int value, int last) { return value >= 1 && value <= last; }

int termIndex(int term)
{
    // Term 3 gives 3 + 3 - 1 = 5, the place of "termname3"; outside 1..10 gives -1.
    return inRange(term, GradeNames::TermCount) ? FirstTermIndex + term - 1 : -1;
}

int classIndex(int term, int k)
{
    if (!inRange(term, GradeNames::TermCount) || !inRange(k, GradeNames::ClassCount))
        return -1;
    // Class names run term by term, six to a term: term 3, class 2 gives 13 + 2 * 6 + 1 = 26, the
    // place of "term3class2".
    return FirstClassIndex + (term - 1) * GradeNames::ClassCount + k - 1;
}

QStringList makeFields()
{
    // Built in the same order the index constants above assume; the assert checks the count
    // against FieldCount in debug builds.
    QStringList names{QStringLiteral("student"), QStringLiteral("school"), QStringLiteral("studentid")};
    for (int term = 1; term <= GradeNames::TermCount; ++term)
        names.append(QStringLiteral("termname%1").arg(term));
    for (int term = 1; term <= GradeNames::TermCount; ++term) {
        for (int k = 1; k <= GradeNames::ClassCount; ++k)
            names.append(QStringLiteral("term%1class%2").arg(term).arg(k));
    }
    names.append(QStringLiteral("letterscale"));
    Q_ASSERT(names.size() == GradeNames::FieldCount);
    return names;
}

} // namespace

GradeNames::GradeNames()
{
    // Every one of the FieldCount texts starts as an empty, non-null string.
    m_texts.fill(QStringLiteral(""), FieldCount);
}

std::optional<GradeNames> GradeNames::fromTexts(const QStringList &textsInTableOrder)
{
    if (textsInTableOrder.size() != FieldCount)
        return std::nullopt;
    GradeNames names;
    names.m_texts = textsInTableOrder;
    return names;
}

const QStringList &GradeNames::fields()
{
    // Built once, on the first call, and shared by every instance; a function-local static is
    // initialised only once even with several threads.
    static const QStringList names = makeFields();
    return names;
}

int GradeNames::indexOf(const QString &field)
{
    // Name-to-place map built once from fields(); lookups are exact and case-sensitive, so
    // "Student" is not a field.
    static const QHash<QString, int> places = [] {
        QHash<QString, int> map;
        for (int i = 0; i < FieldCount; ++i)
            map.insert(fields().at(i), i);
        return map;
    }();
    return places.value(field, -1);
}

bool GradeNames::isField(const QString &field)
{
    return indexOf(field) >= 0;
}

QString GradeNames::termNameField(int term)
{
    const int index = termIndex(term);
    return index < 0 ? QString() : fields().at(index);
}

QString GradeNames::classNameField(int term, int k)
{
    const int index = classIndex(term, k);
    return index < 0 ? QString() : fields().at(index);
}

QString GradeNames::describe(const QString &field)
{
    const int index = indexOf(field);
    // An unknown name comes back quoted as it stands, so "foo" reads as "foo" in double quotes.
    if (index < 0)
        return QLatin1Char('"') + field + QLatin1Char('"');
    switch (index) {
    case StudentIndex:
        return QStringLiteral("the student's name");
    case SchoolIndex:
        return QStringLiteral("the school");
    case StudentIdIndex:
        return QStringLiteral("the student ID");
    case LetterScaleIndex:
        return QStringLiteral("the letter scale");
    default:
        break;
    }
    // Places below FirstClassIndex that are not single fields are term names: place 5 gives term 5
    // - 3 + 1 = 3.
    if (index < FirstClassIndex)
        return QStringLiteral("the name of term %1").arg(index - FirstTermIndex + 1);
    const int place = index - FirstClassIndex;
    // "term3class2" sits at 26, so place 13 gives class 13 % 6 + 1 = 2 of term 13 / 6 + 1 = 3.
    return QStringLiteral("the name of class %1 of term %2").arg(place % ClassCount + 1).arg(place / ClassCount + 1);
}

QString GradeNames::text(const QString &field) const
{
    const int index = indexOf(field);
    return index < 0 ? QString() : m_texts.at(index);
}

bool GradeNames::setText(const QString &field, const QString &text)
{
    const int index = indexOf(field);
    if (index < 0)
        return false;
    m_texts[index] = text;
    return true;
}

// These index m_texts directly: the constructor and fromTexts are the only sources of m_texts, and
// both leave exactly FieldCount texts.
QString GradeNames::student() const { return m_texts.at(StudentIndex); }
void GradeNames::setStudent(const QString &text) { m_texts[StudentIndex] = text; }
QString GradeNames::school() const { return m_texts.at(SchoolIndex); }
void GradeNames::setSchool(const QString &text) { m_texts[SchoolIndex] = text; }
QString GradeNames::studentId() const { return m_texts.at(StudentIdIndex); }
void GradeNames::setStudentId(const QString &text) { m_texts[StudentIdIndex] = text; }
QString GradeNames::letterScale() const { return m_texts.at(LetterScaleIndex); }
void GradeNames::setLetterScale(const QString &text) { m_texts[LetterScaleIndex] = text; }

QString GradeNames::termName(int term) const
{
    const int index = termIndex(term);
    return index < 0 ? QString() : m_texts.at(index);
}

void GradeNames::setTermName(int term, const QString &text)
{
    // A term outside 1..10 changes nothing and is not reported.
    if (const int index = termIndex(term); index >= 0)
        m_texts[index] = text;
}

QString GradeNames::className(int term, int k) const
{
    const int index = classIndex(term, k);
    return index < 0 ? QString() : m_texts.at(index);
}

void GradeNames::setClassName(int term, int k, const QString &text)
{
    // Either index outside its range changes nothing and is not reported.
    if (const int index = classIndex(term, k); index >= 0)
        m_texts[index] = text;
}

QStringList GradeNames::differingFields(const GradeNames &other) const
{
    QStringList differing;
    // Place by place over FieldCount texts, so the names come out in table order.
    for (int i = 0; i < FieldCount; ++i) {
        if (m_texts.at(i) != other.m_texts.at(i))
            differing.append(fields().at(i));
    }
    return differing;
}

bool GradeNames::isEmpty() const
{
    // Only texts of no characters count; a blank name makes the value not empty.
    for (const QString &text : m_texts) {
        if (!text.isEmpty())
            return false;
    }
    return true;
}

} // namespace velmora
