// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/figuresexchange.h"

namespace velmora {

// The record as JSON (UTF-8, no byte order mark): one object holding every
// field by name in table order, one a line, each value a string exactly as
// stored; control characters as escapes. With `names`, every name follows
// in the same object, in GradeNames' order ("termname1": "Fall 2026").
ExportResult exportJson(const GradeFigures &figures, const GradeNames *names = nullptr);

// Reads only that shape: an object of strings. Half of a surrogate pair
// written as an escape ("\ud800" alone) is refused as bytes that are not
// UTF-8 are: it stands for no character.
ImportResult importJson(const QByteArray &data);

} // namespace velmora
