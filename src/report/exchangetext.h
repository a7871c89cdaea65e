// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// The text of a figures file, before any format reads it: a bound on its
// size, strict UTF-8, and the byte order mark a spreadsheet leaves.

// 64 MiB: several times the largest record the screens handle (a field of
// 50 million characters), while a file read whole, decoded and checked stays
// within a few hundred megabytes of memory.
constexpr qint64 maxImportBytes = qint64(64) * 1024 * 1024;

// UTF-8's byte order mark, which CSV files start with so that a spreadsheet
// takes them as UTF-8.
inline constexpr char utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// The first byte at which `data` stops being UTF-8 (overlong forms, encoded
// surrogates and values past U+10FFFF included), or -1.
qsizetype firstBadUtf8(const QByteArray &data);

// The file as text, a leading byte order mark skipped; or nothing and why:
// too large, or not UTF-8 (naming the line and the byte).
std::optional<QString> decodedImport(const QByteArray &data, QString &error);

// True when the text holds half of a surrogate pair, which has no UTF-8
// form and stands for no character.
bool hasLoneSurrogate(const QString &text);

// Why a field's text with such a half cannot be exported.
QString loneSurrogateRefusal(const QString &field);

} // namespace velmora
