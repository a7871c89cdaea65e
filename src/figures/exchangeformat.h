// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/figuresexchange.h"

#include <QString>

namespace velmora {

// --format as export and import take it: csv or json, in any letter case.
inline bool readExchangeFormat(const QString &text, ExchangeFormat *format)
{
    if (text.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        *format = ExchangeFormat::Csv;
    else if (text.compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        *format = ExchangeFormat::Json;
    else
        return false;
    return true;
}

} // namespace velmora
