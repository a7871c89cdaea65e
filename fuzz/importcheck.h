// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the import fuzz targets check on every input, whichever reader took
// it:
//   - a refusal comes with a message and no figures, an acceptance with
//     figures and no message;
//   - a message starts with a capital letter, ends with a full stop and
//     names a line as "Line N: " with N between 1 and the lines the input
//     has (the size and "lacks" refusals name none);
//   - accepted figures are exact: exported in either format and read back,
//     they give the same 142 texts, bit for bit, and exporting those again
//     gives the same bytes (CSV cannot carry half of a surrogate pair and
//     says so; JSON carries anything).
// Any breach aborts with the input's format and the two sides.

#include "report/figuresexchange.h"
#include "store/graderecord.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace velmora::fuzzing {

[[noreturn]] inline void importFailed(const char *what, const QString &detail)
{
    std::fprintf(stderr, "import check failed: %s\n  %s\n", what, qPrintable(detail));
    std::abort();
}

inline const char *formatName(ExchangeFormat format)
{
    return format == ExchangeFormat::Csv ? "CSV" : "JSON";
}

inline void checkMessage(const QByteArray &data, const QString &error)
{
    if (error.isEmpty() || !error.at(0).isUpper() || !error.endsWith(QLatin1Char('.')))
        importFailed("a refusal not written as a sentence", error);
    // Read by hand: a message may quote half of a surrogate pair from the
    // file, which a regular expression does not match at all.
    const QLatin1String prefix("Line ");
    const qsizetype colon = error.indexOf(QLatin1String(": "));
    if (!error.startsWith(prefix) || colon < 0) {
        if (!error.startsWith(QLatin1String("The file lacks ")) && !error.startsWith(QLatin1String("The file is larger")))
            importFailed("a refusal that names no line", error);
        return;
    }
    bool ok = false;
    const qint64 line = QStringView(error).sliced(prefix.size(), colon - prefix.size()).toLongLong(&ok);
    const qint64 lines = data.count('\n') + 1;
    if (!ok || line < 1 || line > lines)
        importFailed("a refusal names a line the file does not have",
                     error + QStringLiteral(" (the file has %1 lines)").arg(lines));
}

inline bool hasLoneSurrogate(const QStringList &texts)
{
    for (const QString &text : texts) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                return true;
        }
    }
    return false;
}

inline void checkSameTexts(const char *what, const QStringList &fields, const QStringList &expected,
                           const QStringList &got)
{
    for (int i = 0; i < fields.size(); ++i) {
        // Compared unit by unit: QString's == would also do, but a lone
        // surrogate must not be lost in a conversion on the way.
        const QString &a = expected.at(i);
        const QString &b = got.at(i);
        if (a.size() != b.size() || !std::equal(a.cbegin(), a.cend(), b.cbegin()))
            importFailed(what, QStringLiteral("field %1: \"%2\" came back as \"%3\"").arg(fields.at(i), a, b));
    }
}

// Exports `figures` (and `names`, where given) as `format`, reads the file
// back and checks it.
inline void checkRoundTrip(const GradeFigures &figures, const std::optional<GradeNames> &names,
                           ExchangeFormat format)
{
    const auto exportAs = [&](const GradeFigures &f, const std::optional<GradeNames> &n) {
        return n ? exportFigures(f, *n, format) : exportFigures(f, format);
    };
    const ExportResult out = exportAs(figures, names);
    const bool loneHalf = hasLoneSurrogate(figures.texts()) || (names && hasLoneSurrogate(names->texts()));
    if (format == ExchangeFormat::Csv && loneHalf) {
        if (out.error.isEmpty() || !out.data.isEmpty())
            importFailed("CSV written for a text with half of a surrogate pair", QString::fromUtf8(out.data.left(200)));
        return;
    }
    if (!out.error.isEmpty())
        importFailed("accepted figures could not be exported", out.error);
    const ImportResult back = importFigures(out.data, format);
    if (!back.figures)
        importFailed(format == ExchangeFormat::Csv ? "exported CSV is refused" : "exported JSON is refused",
                     back.error);
    checkSameTexts("an exported text reads back as another", GradeRecord::fieldNames(), figures.texts(),
                   back.figures->texts());
    if (back.names.has_value() != names.has_value())
        importFailed("names written are not read back, or names come back unwritten",
                     QString::fromLatin1(formatName(format)));
    if (names)
        checkSameTexts("an exported name reads back as another", GradeNames::fields(), names->texts(),
                       back.names->texts());
    if (guessFormat(out.data) != format)
        importFailed("an exported file is taken for the other format", QString::fromLatin1(formatName(format)));
    if (exportAs(*back.figures, back.names).data != out.data)
        importFailed("exporting the figures read back gives other bytes", QString::fromLatin1(formatName(format)));
}

inline void checkImport(const QByteArray &data, ExchangeFormat format)
{
    const ImportResult result = importFigures(data, format);
    if (result.figures.has_value() == !result.error.isEmpty())
        importFailed("figures and a refusal are not exactly one of the two",
                     QStringLiteral("%1, figures %2, error \"%3\"")
                         .arg(QLatin1String(formatName(format)),
                              result.figures ? QStringLiteral("given") : QStringLiteral("none"), result.error));
    if (!result.figures) {
        checkMessage(data, result.error);
        return;
    }
    if (result.figures->texts().size() != GradeRecord::FieldCount)
        importFailed("accepted figures do not hold every field", QString::number(result.figures->texts().size()));
    if (result.names && result.names->texts().size() != GradeNames::FieldCount)
        importFailed("accepted names do not hold every name", QString::number(result.names->texts().size()));
    checkRoundTrip(*result.figures, result.names, ExchangeFormat::Csv);
    checkRoundTrip(*result.figures, result.names, ExchangeFormat::Json);
}

} // namespace velmora::fuzzing
