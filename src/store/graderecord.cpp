// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/graderecord.h"

#include <QHash>

#include <array>

namespace velmora {

namespace {

// The ordinal word of term t sits at t - 1.
constexpr std::array<const char *, GradeRecord::TermCount> Ordinals = {
    "first", "second", "third", "fourth", "fifth",
    "sixth", "seventh", "eighth", "ninth", "tenth",
};

// The points stem also names the class grades and the hours stem the class hours; only the prefix
// and the number tell them apart.
constexpr QLatin1String PointsStem("quartergpa");
constexpr QLatin1String HoursStem("quarterhours");

QString fieldName(const QString &prefix, QLatin1String stem, int number)
{
    // ("first", "quartergpa", 2) gives "firstquartergpa2"; an empty prefix gives a main field such
    // as "quarterhours11".
    return prefix + stem + QString::number(number);
}

// Table order: the 22 main fields (points 1..11, then hours 1..11), then for
// each term its six class grades followed by its six class hours.
QStringList makeFieldNames()
{
    QStringList names;
    names.reserve(GradeRecord::FieldCount);
    // Points 1..11 at places 0..10, then hours 1..11 at 11..21.
    for (QLatin1String stem : {PointsStem, HoursStem}) {
        for (int n = 1; n <= GradeRecord::TotalsIndex; ++n)
            names.append(fieldName({}, stem, n));
    }
    // Term t's twelve class fields start at 22 + (t - 1) * 12, grades before hours:
    // "thirdquarterhours1" sits at 22 + 24 + 6 = 52; ten terms add 120 to the 22 main fields, 142
    // in all.
    for (int term = 1; term <= GradeRecord::TermCount; ++term) {
        for (QLatin1String stem : {PointsStem, HoursStem}) {
            for (int k = 1; k <= GradeRecord::ClassCount; ++k)
                names.append(fieldName(GradeRecord::ordinal(term), stem, k));
        }
    }
    Q_ASSERT(names.size() == GradeRecord::FieldCount);
    return names;
}

bool inRange(int value, int last) { return value >= 1 && value <= last; }

} // namespace

const QStringList &GradeRecord::fieldNames()
{
    // Built once, on the first call, and shared by every caller.
    static const QStringList names = makeFieldNames();
    return names;
}

bool GradeRecord::isField(const QString &name)
{
    return indexOf(name) >= 0;
}

int GradeRecord::indexOf(const QString &name)
{
    // Name-to-place map built once from fieldNames(); lookups are exact and case-sensitive.
    static const QHash<QString, int> places = [] {
        QHash<QString, int> map;
        for (int i = 0; i < FieldCount; ++i)
            map.insert(fieldNames().at(i), i);
        return map;
    }();
    return places.value(name, -1);
}

QString GradeRecord::ordinal(int term)
{
    // Outside 1..10 gives the empty text, and with it no prefix.
    if (!inRange(term, TermCount))
        return {};
    return QString::fromLatin1(Ordinals[term - 1]);
}

QString GradeRecord::termPointsField(int n)
{
    // Up to TotalsIndex, so 11 names the totals' field and 12 gives the empty text.
    return inRange(n, TotalsIndex) ? fieldName({}, PointsStem, n) : QString();
}

QString GradeRecord::termHoursField(int n)
{
    return inRange(n, TotalsIndex) ? fieldName({}, HoursStem, n) : QString();
}

QString GradeRecord::classGradeField(int term, int k)
{
    // Either number outside its range gives the empty text, which isField rejects.
    if (!inRange(term, TermCount) || !inRange(k, ClassCount))
        return {};
    return fieldName(ordinal(term), PointsStem, k);
}

QString GradeRecord::classHoursField(int term, int k)
{
    if (!inRange(term, TermCount) || !inRange(k, ClassCount))
        return {};
    return fieldName(ordinal(term), HoursStem, k);
}

// "the points of term 5", "the total hours", "the grade of class 2 of term 3".
QString GradeRecord::describe(const QString &field)
{
    // Term 0 tries the bare stems of the main fields, then terms 1..10 their ordinal prefixes,
    // both stems each; a name such as "firstquartergpa2" never matches the bare stem because it
    // begins with the ordinal.
    for (int term = 0; term <= TermCount; ++term) {
        const QString prefix = term == 0 ? QString() : ordinal(term);
        for (QLatin1String stem : {PointsStem, HoursStem}) {
            const QString start = prefix + stem;
            if (!field.startsWith(start))
                continue;
            bool isNumber = false;
            // The rest after the matched start must read as a whole number: "thirdquartergpa2"
            // leaves "2", while a trailing letter makes isNumber false.
            const int n = QStringView(field).mid(start.size()).toInt(&isNumber);
            const bool points = stem == PointsStem;
            // A main field takes 1..11 and a class field 1..6; "quartergpa12" or
            // "firstquartergpa7" fall through and end as a quoted name.
            if (!isNumber || (term == 0 && !inRange(n, TotalsIndex)) || (term > 0 && !inRange(n, ClassCount)))
                continue;
            // "thirdquartergpa2" gives "the grade of class 2 of term 3"; "thirdquarterhours2"
            // gives "the hours of class 2 of term 3".
            if (term > 0)
                return QStringLiteral("the %1 of class %2 of term %3")
                    .arg(points ? QLatin1String("grade") : QLatin1String("hours")).arg(n).arg(term);
            // n of 11 on the bare stem is a total, not a term.
            if (n == TotalsIndex)
                return points ? QStringLiteral("the total points") : QStringLiteral("the total hours");
            return QStringLiteral("the %1 of term %2")
                .arg(points ? QLatin1String("points") : QLatin1String("hours")).arg(n);
        }
    }
    // No rule matched: the name is returned in double quotes as it stands.
    return QLatin1Char('"') + field + QLatin1Char('"');
}

} // namespace velmora
