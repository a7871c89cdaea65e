// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/figuresexchange.h"

namespace velmora {

// The record as CSV (RFC 4180, UTF-8 with a byte order mark so that a
// spreadsheet takes it as UTF-8, lines ending in CR LF): a heading
// "field,meaning,text", then one row a field in table order: its name, the
// field in the user's words, and its text, always quoted, exactly as
// stored. The meaning is for the reader and is not read back.
//
// With `names`, a row a name follows the 142, in GradeNames' order, in the
// same form ("termname1,the name of term 1,\"Fall 2026\"").
//
// Written for a spreadsheet, the heading's last cell is
// "text; a leading ' is not part of it" and texts are guarded as
// spreadsheettext.h says; import reads both forms back to the same texts.
ExportResult exportCsv(const GradeFigures &figures, const GradeNames *names = nullptr,
                       ExchangeReader reader = ExchangeReader::AnyProgram);
ImportResult importCsv(const QByteArray &data);

} // namespace velmora
