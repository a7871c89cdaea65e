// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The names of the 142 text fields of the one record of table "GPA", made
// from one rule, and the only source of column names the program uses:
//   quartergpaN / quarterhoursN, N = 1..11 (term N points and hours; 11 holds
//   the totals), and <ordinal>quartergpaK / <ordinal>quarterhoursK for the
//   ordinal words first..tenth and class K = 1..6.
class GradeRecord
{
public:
    static constexpr int FieldCount = 142;
    static constexpr int TermCount = 10;
    static constexpr int ClassCount = 6;
    static constexpr int TotalsIndex = 11;
    static constexpr QLatin1String TableName{"GPA"};

    static const QStringList &fieldNames();       // in table order
    static bool isField(const QString &name);
    static int indexOf(const QString &name);       // place in table order, or -1

    static QString ordinal(int term);              // 1 -> "first" ... 10 -> "tenth"
    static QString termPointsField(int n);         // n = 1..11
    static QString termHoursField(int n);          // n = 1..11
    static QString classGradeField(int term, int k);
    static QString classHoursField(int term, int k);

    // The field in the user's words: "the points of term 5", "the total
    // hours", "the grade of class 2 of term 3".
    static QString describe(const QString &field);
};

} // namespace velmora
