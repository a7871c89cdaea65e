// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/figuresexchange.h"

#include "report/decimaltext.h"
#include "store/graderecord.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace velmora {

namespace {

constexpr int fieldCount = GradeRecord::FieldCount;
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";
constexpr QLatin1String csvHeading("field,meaning,text");

// The first byte at which `data` stops being UTF-8 (overlong forms, encoded
// surrogates and values past U+10FFFF included), or -1.
qsizetype firstBadUtf8(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + extra >= size)
            return i;
        if (bytes[i + 1] < low || bytes[i + 1] > high)
            return i;
        for (int k = 2; k <= extra; ++k) {
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF)
                return i;
        }
        i += extra + 1;
    }
    return -1;
}

// The file as text, or why not: too large, or not UTF-8 (naming the line).
std::optional<QString> decoded(const QByteArray &data, QString &error)
{
    if (data.size() > maxImportBytes) {
        error = QStringLiteral("The file is larger than %1 MiB; Velmora reads figure files up to that size.")
                    .arg(maxImportBytes / (1024 * 1024));
        return std::nullopt;
    }
    if (const qsizetype bad = firstBadUtf8(data); bad >= 0) {
        error = QStringLiteral("Line %1: the file is not UTF-8 text (byte %2).")
                    .arg(data.left(bad).count('\n') + 1)
                    .arg(bad + 1);
        return std::nullopt;
    }
    const QByteArrayView body = data.startsWith(byteOrderMark) ? QByteArrayView(data).sliced(3)
                                                               : QByteArrayView(data);
    // Decoded unit by unit as UTF-8; the view no longer holds a leading mark,
    // and one further on is a character of a text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder(body));
}

// The fields read so far and where each stood.
class FieldTable
{
public:
    // Takes a field's text; refuses an unknown or repeated name.
    bool take(const QString &name, const QString &text, int line, QString &error)
    {
        const int place = GradeRecord::indexOf(name);
        if (place < 0) {
            error = QStringLiteral("Line %1: there is no field named \"%2\".").arg(line).arg(visibleText(name));
            return false;
        }
        if (m_lines[place] != 0) {
            error = QStringLiteral("Line %1: the field %2 (%3) is there twice; it was first on line %4.")
                        .arg(line)
                        .arg(name, GradeRecord::describe(name))
                        .arg(m_lines[place]);
            return false;
        }
        m_lines[place] = line;
        m_texts[place] = text;
        return true;
    }

    // The record, or the fields the file lacks.
    std::optional<GradeFigures> figures(QString &error) const
    {
        QStringList missing;
        for (int i = 0; i < fieldCount; ++i) {
            if (m_lines[i] == 0)
                missing.append(GradeRecord::fieldNames().at(i));
        }
        if (missing.isEmpty())
            return GradeFigures::fromTexts(m_texts);
        constexpr int named = 5;
        QStringList shown;
        for (const QString &name : missing.mid(0, named))
            shown.append(QStringLiteral("%1 (%2)").arg(name, GradeRecord::describe(name)));
        error = QStringLiteral("The file lacks %1 of the %2 fields: %3")
                    .arg(missing.size())
                    .arg(fieldCount)
                    .arg(shown.join(QStringLiteral(", ")));
        if (missing.size() > named)
            error += QStringLiteral(" and %1 more").arg(missing.size() - named);
        error += QLatin1Char('.');
        return std::nullopt;
    }

private:
    QStringList m_texts = QStringList(fieldCount);
    QList<int> m_lines = QList<int>(fieldCount, 0);
};

// ---- CSV

QString csvQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A text that holds half of a surrogate pair has no UTF-8 form.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

ExportResult exportCsv(const GradeFigures &figures)
{
    ExportResult result;
    QString text = csvHeading + QLatin1String("\r\n");
    for (const QString &field : GradeRecord::fieldNames()) {
        const QString value = figures.text(field);
        if (hasLoneSurrogate(value)) {
            result.error = QStringLiteral("The text of %1 (%2) holds a character that CSV cannot carry; export it as JSON.")
                               .arg(field, GradeRecord::describe(field));
            return result;
        }
        text += field + QLatin1Char(',') + GradeRecord::describe(field) + QLatin1Char(',')
            + csvQuoted(value) + QLatin1String("\r\n");
    }
    result.data = QByteArray(byteOrderMark) + text.toUtf8();
    return result;
}

// One record of a CSV file: its values and the line it starts on.
struct CsvRecord
{
    QStringList values;
    int line = 0;
};

// Splits the text into records by RFC 4180: values quoted or not, a quote
// doubled inside quotes, CR LF or LF between records; line breaks inside
// quotes belong to the value. Lines with nothing on them are skipped.
bool csvRecords(const QString &text, QList<CsvRecord> &records, QString &error)
{
    int line = 1;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        if (text[i] == QLatin1Char('\n') || (text[i] == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))) {
            i += text[i] == QLatin1Char('\r') ? 2 : 1;
            ++line;
            continue;
        }
        CsvRecord record;
        record.line = line;
        for (;;) {
            QString value;
            if (i < size && text[i] == QLatin1Char('"')) {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= size) {
                        error = QStringLiteral("Line %1: a quoted value is not closed.").arg(opened);
                        return false;
                    }
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < size && text[i + 1] == QLatin1Char('"')) {
                            value += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (c == QLatin1Char('\n'))
                        ++line;
                    value += c;
                    ++i;
                }
                if (i < size && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n')
                    && !(text[i] == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))) {
                    error = QStringLiteral("Line %1: a closing quote is followed by something other than a comma or the end of the line.")
                                .arg(line);
                    if (opened != line)
                        error.insert(error.size() - 1, QStringLiteral(" (the quoted value starts on line %1)").arg(opened));
                    return false;
                }
            } else {
                while (i < size && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\n')
                       && !(text[i] == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))) {
                    if (text[i] == QLatin1Char('"')) {
                        error = QStringLiteral("Line %1: a quote inside a value that does not start with one.").arg(line);
                        return false;
                    }
                    value += text[i];
                    ++i;
                }
            }
            record.values.append(value);
            if (i < size && text[i] == QLatin1Char(',')) {
                ++i;
                continue;
            }
            break;   // the end of the line or of the text
        }
        records.append(record);
    }
    return true;
}

ImportResult importCsv(const QByteArray &data)
{
    ImportResult result;
    const std::optional<QString> text = decoded(data, result.error);
    if (!text)
        return result;
    QList<CsvRecord> records;
    if (!csvRecords(*text, records, result.error))
        return result;
    if (records.isEmpty() || records.first().values.join(QLatin1Char(',')) != csvHeading) {
        result.error = QStringLiteral("Line %1: the file does not start with the heading \"%2\".")
                           .arg(records.isEmpty() ? 1 : records.first().line)
                           .arg(csvHeading);
        return result;
    }
    FieldTable table;
    for (const CsvRecord &record : records.mid(1)) {
        if (record.values.size() != 3) {
            result.error = QStringLiteral("Line %1: %2 values where a row holds 3 (field, meaning, text).")
                               .arg(record.line)
                               .arg(record.values.size());
            return result;
        }
        if (!table.take(record.values[0], record.values[2], record.line, result.error))
            return result;
    }
    result.figures = table.figures(result.error);
    return result;
}

// ---- JSON

void appendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\n";
        } else if (u == '\r') {
            out += "\\r";
        } else if (u == '\t') {
            out += "\\t";
        } else if (u < 0x20 || (c.isSurrogate() && !(c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()))) {
            // Control characters, and half of a surrogate pair, which has no
            // UTF-8 form, as escapes.
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        } else if (c.isHighSurrogate()) {
            out += QStringView(text).mid(i, 2).toUtf8();
            ++i;
        } else {
            out += QStringView(text).mid(i, 1).toUtf8();
        }
    }
    out += '"';
}

ExportResult exportJson(const GradeFigures &figures)
{
    ExportResult result;
    result.data = "{\n";
    const QStringList &names = GradeRecord::fieldNames();
    for (int i = 0; i < fieldCount; ++i) {
        result.data += "  \"" + names[i].toLatin1() + "\": ";
        appendJsonString(result.data, figures.texts()[i]);
        result.data += i + 1 < fieldCount ? ",\n" : "\n";
    }
    result.data += "}\n";
    return result;
}

// A strict reader of the one shape a figures file has: an object of strings.
class JsonReader
{
public:
    explicit JsonReader(const QString &text) : m_text(text) {}

    ImportResult read()
    {
        ImportResult result;
        FieldTable table;
        skipBlanks();
        if (!expect(QLatin1Char('{'), QStringLiteral("the file does not start with \"{\""), result.error))
            return result;
        skipBlanks();
        if (peek() == QLatin1Char('}')) {
            ++m_at;
        } else {
            for (;;) {
                skipBlanks();
                const int line = m_line;
                QString name;
                if (peek() != QLatin1Char('"')) {
                    result.error = here(QStringLiteral("a field name in quotes was expected"));
                    return result;
                }
                if (!string(name, result.error))
                    return result;
                skipBlanks();
                if (!expect(QLatin1Char(':'), QStringLiteral("a \":\" was expected after the field name"), result.error))
                    return result;
                skipBlanks();
                QString value;
                if (peek() != QLatin1Char('"')) {
                    if (!GradeRecord::isField(name)) {
                        table.take(name, {}, line, result.error);
                        return result;
                    }
                    result.error = QStringLiteral("Line %1: the value of %2 (%3) is not text in quotes; every figure is kept as text, such as \"3.5\".")
                                       .arg(m_line)
                                       .arg(name, GradeRecord::describe(name));
                    return result;
                }
                if (!string(value, result.error) || !table.take(name, value, line, result.error))
                    return result;
                skipBlanks();
                if (peek() == QLatin1Char(',')) {
                    ++m_at;
                    continue;
                }
                if (!expect(QLatin1Char('}'), QStringLiteral("a \",\" or \"}\" was expected"), result.error))
                    return result;
                break;
            }
        }
        skipBlanks();
        if (m_at < m_text.size()) {
            result.error = here(QStringLiteral("there is more after the end of the object"));
            return result;
        }
        result.figures = table.figures(result.error);
        return result;
    }

private:
    QChar peek() const { return m_at < m_text.size() ? m_text[m_at] : QChar(); }

    QString here(const QString &what) const
    {
        if (m_at >= m_text.size())
            return QStringLiteral("Line %1: the file ends early: %2.").arg(m_line).arg(what);
        return QStringLiteral("Line %1: %2.").arg(m_line).arg(what);
    }

    void skipBlanks()
    {
        while (m_at < m_text.size()) {
            const QChar c = m_text[m_at];
            if (c == QLatin1Char('\n'))
                ++m_line;
            else if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r'))
                return;
            ++m_at;
        }
    }

    bool expect(QChar c, const QString &what, QString &error)
    {
        if (peek() != c) {
            error = here(what);
            return false;
        }
        ++m_at;
        return true;
    }

    // A string from its opening quote, escapes resolved; a half of a
    // surrogate pair written as an escape is kept as it is.
    bool string(QString &out, QString &error)
    {
        ++m_at;
        for (;;) {
            if (m_at >= m_text.size()) {
                error = here(QStringLiteral("a text in quotes is not closed"));
                return false;
            }
            const QChar c = m_text[m_at++];
            if (c == QLatin1Char('"'))
                return true;
            if (c.unicode() < 0x20) {
                --m_at;
                error = here(QStringLiteral("a control character inside a text must be written as an escape such as \\n"));
                return false;
            }
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            const QChar e = peek();
            ++m_at;
            switch (e.unicode()) {
            case '"': out += QLatin1Char('"'); break;
            case '\\': out += QLatin1Char('\\'); break;
            case '/': out += QLatin1Char('/'); break;
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case 'u': {
                const QStringView digits = QStringView(m_text).mid(m_at, 4);
                const bool hex = digits.size() == 4 && std::all_of(digits.begin(), digits.end(), [](QChar d) {
                    return (d >= QLatin1Char('0') && d <= QLatin1Char('9')) || (d >= QLatin1Char('a') && d <= QLatin1Char('f'))
                        || (d >= QLatin1Char('A') && d <= QLatin1Char('F'));
                });
                if (!hex) {
                    m_at -= 2;
                    error = here(QStringLiteral("\\u must be followed by four hexadecimal digits"));
                    return false;
                }
                out += QChar(digits.toUShort(nullptr, 16));
                m_at += 4;
                break;
            }
            default:
                m_at -= 2;
                error = here(QStringLiteral("an unknown escape after \\"));
                return false;
            }
        }
    }

    const QString &m_text;
    qsizetype m_at = 0;
    int m_line = 1;
};

ImportResult importJson(const QByteArray &data)
{
    ImportResult result;
    const std::optional<QString> text = decoded(data, result.error);
    if (!text)
        return result;
    return JsonReader(*text).read();
}

} // namespace

ExportResult exportFigures(const GradeFigures &figures, ExchangeFormat format)
{
    return format == ExchangeFormat::Csv ? exportCsv(figures) : exportJson(figures);
}

ImportResult importFigures(const QByteArray &data, ExchangeFormat format)
{
    return format == ExchangeFormat::Csv ? importCsv(data) : importJson(data);
}

ExchangeFormat guessFormat(const QByteArray &data)
{
    QByteArrayView view(data);
    if (view.startsWith(byteOrderMark))
        view = view.sliced(3);
    for (const char c : view) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        return c == '{' ? ExchangeFormat::Json : ExchangeFormat::Csv;
    }
    return ExchangeFormat::Csv;
}

QList<FieldChange> figureChanges(const GradeFigures &current, const GradeFigures &incoming)
{
    QList<FieldChange> changes;
    for (const QString &field : current.differingFields(incoming))
        changes.append({field, current.text(field), incoming.text(field)});
    return changes;
}

QString changesText(const QList<FieldChange> &changes)
{
    if (changes.isEmpty())
        return QStringLiteral("Nothing would change.\n");
    constexpr QChar leftQuote(0x201C);
    constexpr QChar rightQuote(0x201D);
    const auto quoted = [&](const QString &text) { return leftQuote + visibleText(text) + rightQuote; };
    QString text = changes.size() == 1 ? QStringLiteral("1 field would change:\n")
                                       : QStringLiteral("%1 fields would change:\n").arg(changes.size());
    for (const FieldChange &change : changes) {
        text += QStringLiteral("  %1 (%2): %3 -> %4\n")
                    .arg(GradeRecord::describe(change.field), change.field, quoted(change.before),
                         quoted(change.after));
    }
    return text;
}

} // namespace velmora
