// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the term screens name their controls and fields, written out from the
// naming rule so that the tests do not borrow the program's own tables.

#include <QString>
#include <QStringList>

namespace velmora::testing {

inline const char *const TermWords[] = {"first", "second", "third", "fourth", "fifth",
                                        "sixth", "seventh", "eighth", "ninth", "tenth"};
inline const char *const TermCaptions[] = {"First", "Second", "Third", "Fourth", "Fifth",
                                           "Sixth", "Seventh", "Eighth", "Ninth", "Tenth"};

// The term's word in front of the base name; terms 4 to 6 capitalise it on
// the hours column (Text8 to Text15, Label8 to Label14), and terms 5 and 6
// on Label15 as well, while term 4 writes `fourthLabel15`.
inline QString termControlName(int term, const QString &base)
{
    static const QStringList hoursColumn{"Text8",   "Text9",   "Text10",  "Text11",  "Text12",
                                         "Text13",  "Text14",  "Text15",  "Label8",  "Label9",
                                         "Label10", "Label11", "Label12", "Label13", "Label14"};
    const bool capital = (term >= 4 && term <= 6 && hoursColumn.contains(base))
                         || ((term == 5 || term == 6) && base == QLatin1String("Label15"));
    return QLatin1String(capital ? TermCaptions[term - 1] : TermWords[term - 1]) + base;
}

// The main screen's menu entry that opens term N.
inline QString termMenuEntry(int term)
{
    return QStringLiteral("mnu") + QLatin1String(TermWords[term - 1]) + QStringLiteral("term");
}

inline QString classGradeField(int term, int k)
{
    return QLatin1String(TermWords[term - 1]) + QStringLiteral("quartergpa%1").arg(k);
}
inline QString classHoursField(int term, int k)
{
    return QLatin1String(TermWords[term - 1]) + QStringLiteral("quarterhours%1").arg(k);
}

} // namespace velmora::testing
