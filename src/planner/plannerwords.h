// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "planner/plannerdocument.h"

#include <QString>

// The planner's sentences, in one place: what it tells the user when the
// file cannot be read or written, and the names of its edits.
namespace velmora::plannerWords {

QString cannotOpen(const QString &path, const QString &reason);
QString cannotRead(const QString &path, const QString &reason);
QString cannotWrite(const QString &path, const QString &reason);
QString cannotReadNames(const QString &path, const QString &reason);
QString notOpen(const QString &path);
QString changedWhileWriting(const QString &path);
// "Fall 2026" for a term with a name, else "Third Term".
QString termEdit(int term);
// "Edit the name of term 3".
QString nameEdit(const QString &field);
// The question for texts another program changed since the planner showed
// them: each in words, with what the planner showed, what the file holds and
// what the user typed.
QString clashQuestion(const QList<PlannerDocument::Clash> &clashes);
// A field in the user's words: "Third Term, class 2's grade".
QString fieldInWords(const QString &field);

} // namespace velmora::plannerWords
