// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datafile.h"
#include "store/storefault.h"

#include <QLatin1String>
#include <QString>

namespace velmora::ScreenFile {

// The names under which the data screens know the figures' file, in their
// letter case: the main screen's, the first term's screen's and that of the
// screens of terms 2 to 10. Each reaches the one data file.
inline constexpr QLatin1String MainScreenName{"C:\\Program Files\\gpa\\Gpa.mdb"};
inline constexpr QLatin1String FirstTermName{"C:\\Program Files\\GPA\\Gpa.mdb"};
inline constexpr QLatin1String OtherTermsName{"C:\\Program Files\\gpa\\GPA.mdb"};

// The longest text a box is given, in characters: a longer stored text is
// never loaded into a box. A line edit lays out its whole text: a million
// characters take about a second to show, ten million ten seconds and
// hundreds of megabytes.
inline constexpr qsizetype MaxBoxText = 1'000'000;

// The screens' names differ only in letter case.
inline bool isKnownName(const QString &databaseName)
{
    return databaseName.compare(MainScreenName, Qt::CaseInsensitive) == 0;
}

// The data file the screens work on: the user's own, by the XDG rule.
inline QString path()
{
    return DataFile::standardPath();
}

// A name the screens do not know, as a fault of `action`.
inline StoreFault unknownName(const QString &databaseName, StoreFault::Action action)
{
    StoreFault fault;
    fault.code = StoreFault::Code::UnknownName;
    fault.action = action;
    fault.path = databaseName;
    fault.detail = path();
    return fault;
}

} // namespace velmora::ScreenFile
