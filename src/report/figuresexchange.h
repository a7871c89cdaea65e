// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/exchangetext.h"
#include "report/figurechanges.h"
#include "store/gradefigures.h"
#include "store/gradenames.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmora {

// The record's 142 texts as a file another program opens, and back: the way
// back for a user's figures, so both formats keep every text exactly.
// csvexchange.h and jsonexchange.h describe each format. The names
// (GradeNames) follow the 142 fields in the same form, each by its field
// name (student, termname1, term1class1, ...), when they are given; the
// figures' part of the file stays as it was before there were names.
//
// Reading takes a whole file and checks all of it before giving anything:
// it must be UTF-8 (a byte order mark at its start is skipped), no larger
// than maxImportBytes, and name each of the 142 fields exactly once with a
// text, and each name once or none at all (importedfields.h). A refusal
// names the line, and the field where there is one.
enum class ExchangeFormat { Csv, Json };

// Who the file is written for. A spreadsheet runs a cell that starts with
// "=", "+", "-" or "@" as a formula; for it, such a text gets a leading
// apostrophe (the CSV heading says so, and import takes it off again).
enum class ExchangeReader { AnyProgram, Spreadsheet };

struct ExportResult
{
    QByteArray data;
    QString error;   // set when a text cannot be written in the format
};

struct ImportResult
{
    std::optional<GradeFigures> figures;
    // The names, where the file has them (a file written before there were
    // names has none: the names then stay as they are); never without figures.
    std::optional<GradeNames> names;
    QString error;   // set exactly when figures is not
};

// The figures alone, as a file was written before there were names.
ExportResult exportFigures(const GradeFigures &figures, ExchangeFormat format,
                           ExchangeReader reader = ExchangeReader::AnyProgram);
// The figures and then every name, empty ones too, so that the file puts
// back the names as they are.
ExportResult exportFigures(const GradeFigures &figures, const GradeNames &names, ExchangeFormat format,
                           ExchangeReader reader = ExchangeReader::AnyProgram);
ImportResult importFigures(const QByteArray &data, ExchangeFormat format);

// The format of a file by its first character other than a byte order mark
// and blanks: "{" is JSON, anything else CSV.
ExchangeFormat guessFormat(const QByteArray &data);

} // namespace velmora
