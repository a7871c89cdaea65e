// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/datafile.h"
#include "store/storefault.h"

#include <QString>
#include <QStringList>

namespace velmora {

// The figures' file on first start: the folders and an empty file of mode
// 0600 (DataFile), which SQLite then takes as an empty database, and the
// statement that gives a brand-new file its table. GradeStore runs that
// statement, with the one empty record, in one transaction.
namespace FirstFile {

// Makes what `making` allows of the folders and the file at `path`;
// Code::None when the file stands ready, else the fault with the system's
// words in `detail`.
StoreFault::Code prepare(const QString &path, DataFile::Making making, QString *detail);

// The file holds no byte at all: made by prepare() and not yet written.
bool isBrandNew(const QString &path);

// The file starts as every SQLite database does.
bool hasDatabaseHeader(const QString &path);

// CREATE TABLE for `table` with one TEXT column per GradeRecord field.
QString createTableStatement(const QString &table);
// CREATE TABLE for `table` with one TEXT column per field of `fields`.
QString createTableStatement(const QString &table, const QStringList &fields);

} // namespace FirstFile

} // namespace velmora
