// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/figuresexchange.h"

#include <QList>
#include <QString>

namespace velmora {

// The changes an import or a restore made, as changesText() lists those it
// would make, under a heading in the past: "1 field changed:", "N fields
// changed:", or "Nothing changed.".
QString changesMadeText(const QList<FieldChange> &changes);

} // namespace velmora
