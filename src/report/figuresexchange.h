// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/gradefigures.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace velmora {

// The record's 142 texts as a file another program opens, and back.
//
// CSV (RFC 4180, UTF-8 with a byte order mark so that a spreadsheet takes it
// as UTF-8, lines ending in CR LF): a heading "field,meaning,text", then one
// row a field in table order: its name, the field in the user's words, and
// its text, always quoted, exactly as stored. The meaning is for the reader
// and is not read back.
//
// JSON (UTF-8, no byte order mark): one object holding every field by name
// in table order, each value a string exactly as stored.
//
// Reading takes a whole file and checks all of it before giving anything:
// it must be UTF-8 (a byte order mark at its start is skipped), no larger
// than maxImportBytes, and name each of the 142 fields exactly once with a
// text. A missing field is refused rather than taken as empty: an import
// replaces the whole record, and a cut-off or hand-trimmed file must not
// empty figures silently. A refusal names the line, and the field where
// there is one.
enum class ExchangeFormat { Csv, Json };

// 64 MiB: several times the largest record the screens handle (a field of
// 50 million characters), while a file read whole, decoded and checked stays
// within a few hundred megabytes of memory.
constexpr qint64 maxImportBytes = qint64(64) * 1024 * 1024;

struct ExportResult
{
    QByteArray data;
    QString error;   // set when a text cannot be written in the format
};

struct ImportResult
{
    std::optional<GradeFigures> figures;
    QString error;   // set exactly when figures is not
};

ExportResult exportFigures(const GradeFigures &figures, ExchangeFormat format);
ImportResult importFigures(const QByteArray &data, ExchangeFormat format);

// The format of a file by its first character other than a byte order mark
// and blanks: "{" is JSON, anything else CSV.
ExchangeFormat guessFormat(const QByteArray &data);

// One field an import would change.
struct FieldChange
{
    QString field;
    QString before;
    QString after;
    friend bool operator==(const FieldChange &, const FieldChange &) = default;
};

// The fields whose texts differ, in table order.
QList<FieldChange> figureChanges(const GradeFigures &current, const GradeFigures &incoming);

// The changes as lines a terminal shows: how many, then a line a field with
// the field in the user's words, its name, and the texts before and after.
QString changesText(const QList<FieldChange> &changes);

} // namespace velmora
