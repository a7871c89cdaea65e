// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/jsonexchange.h"

#include "report/exchangetext.h"
#include "report/importedfields.h"
#include "store/graderecord.h"

#include <algorithm>

namespace velmora {

namespace {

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
        } else if (u < 0x20) {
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

// Qt's QJsonDocument keeps the last of two repeated keys without a word and
// reports a fault by byte offset; an import must refuse a repeated field
// and name the line of each fault, so this reader is written for the one
// shape a figures file has: an object of strings.
class JsonReader
{
public:
    // m_text is held by reference, so the text must outlive the reader.
    explicit JsonReader(const QString &text) : m_text(text) {}

    ImportResult read()
    {
        ImportResult result;
        ImportedFields table;
        skipBlanks();
        if (!expect(QLatin1Char('{'), QStringLiteral("the file does not start with \"{\""), result.error))
            return result;
        skipBlanks();
        // "{}" holds no fields; figures then refuses it with every field listed as missing.
        if (peek() == QLatin1Char('}')) {
            ++m_at;
        } else {
            for (;;) {
                skipBlanks();
                // The line where the field name starts, which take puts in its messages.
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
                // A value that is not a string is refused in words that depend on whether the key
                // is a name, a figure or neither.
                if (peek() != QLatin1Char('"')) {
                    if (GradeNames::isField(name)) {
                        result.error = QStringLiteral("Line %1: the value of %2 (%3) is not text in quotes; every name is kept as text, such as \"Fall 2026\".")
                                           .arg(m_line)
                                           .arg(name, GradeNames::describe(name));
                        return result;
                    }
                    if (!GradeRecord::isField(name)) {
                        // Neither a figure nor a name: take is called only for its "no field
                        // named" refusal, which it always gives for such a name.
                        table.take(name, {}, line, result.error);
                        return result;
                    }
                    result.error = QStringLiteral("Line %1: the value of %2 (%3) is not text in quotes; every figure is kept as text, such as \"3.5\".")
                                       .arg(m_line)
                                       .arg(name, GradeRecord::describe(name));
                    return result;
                }
                // take refuses a field met before, so a repeated key stops the read at its second
                // place.
                if (!string(value, result.error) || !table.take(name, value, line, result.error))
                    return result;
                skipBlanks();
                // After a comma the loop wants another quoted name, so a trailing comma as in
                // {"a": "1",} is refused there.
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
        // Only blanks may follow the closing brace.
        if (m_at < m_text.size()) {
            result.error = here(QStringLiteral("there is more after the end of the object"));
            return result;
        }
        // Figures come first. A refusal of the names drops the figures too, so the result carries
        // either both or neither, together with the names' error.
        result.figures = table.figures(result.error);
        if (result.figures && !table.names(&result.names, result.error))
            result.figures.reset();
        return result;
    }

private:
    // Gives a null QChar at the end of the text, which matches nothing expected, so here reports
    // the file as ending early.
    QChar peek() const { return m_at < m_text.size() ? m_text[m_at] : QChar(); }

    QString here(const QString &what) const
    {
        if (m_at >= m_text.size())
            return QStringLiteral("Line %1: the file ends early: %2.").arg(m_line).arg(what);
        return QStringLiteral("Line %1: %2.").arg(m_line).arg(what);
    }

    // Only space, tab, CR and LF count as blanks, and each LF moves m_line on.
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

    // The code unit of a "\uXXXX" escape whose "\u" stands at `at`, or
    // nothing when four hexadecimal digits do not follow.
    std::optional<char16_t> escapedUnit(qsizetype at) const
    {
        // Near the end of the text, mid gives fewer than four digits and the size check turns the
        // escape down.
        if (at + 1 >= m_text.size() || m_text[at] != QLatin1Char('\\') || m_text[at + 1] != QLatin1Char('u'))
            return std::nullopt;
        const QStringView digits = QStringView(m_text).mid(at + 2, 4);
        const bool hex = digits.size() == 4 && std::all_of(digits.begin(), digits.end(), [](QChar d) {
            return (d >= QLatin1Char('0') && d <= QLatin1Char('9')) || (d >= QLatin1Char('a') && d <= QLatin1Char('f'))
                || (d >= QLatin1Char('A') && d <= QLatin1Char('F'));
        });
        if (!hex)
            return std::nullopt;
        // Four hex digits always fit in a UTF-16 unit, e.g. "00e9" gives 0xE9.
        return char16_t(digits.toUShort(nullptr, 16));
    }

    // A string from its opening quote, escapes resolved. A surrogate pair
    // is taken only whole, as two escapes in a row.
    bool string(QString &out, QString &error)
    {
        // Steps over the opening quote.
        ++m_at;
        for (;;) {
            if (m_at >= m_text.size()) {
                error = here(QStringLiteral("a text in quotes is not closed"));
                return false;
            }
            const QChar c = m_text[m_at++];
            if (c == QLatin1Char('"'))
                return true;
            // A raw control character inside a string is refused; m_at steps back so the message
            // points at it.
            if (c.unicode() < 0x20) {
                --m_at;
                error = here(QStringLiteral("a control character inside a text must be written as an escape such as \\n"));
                return false;
            }
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            // At the end of the text peek gives a null QChar, which falls to the default case as
            // an unknown escape.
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
                m_at -= 2;
                const std::optional<char16_t> unit = escapedUnit(m_at);
                if (!unit) {
                    error = here(QStringLiteral("\\u must be followed by four hexadecimal digits"));
                    return false;
                }
                if (QChar::isHighSurrogate(*unit)) {
                    const std::optional<char16_t> next = escapedUnit(m_at + 6);
                    if (next && QChar::isLowSurrogate(*next)) {
                        out += QChar(*unit);
                        out += QChar(*next);
                        m_at += 12;
                        break;
                    }
                }
                // A lone low surrogate, or a high one without its low partner, is refused, with
                // the six characters of its escape quoted.
                if (QChar::isSurrogate(*unit)) {
                    error = here(QStringLiteral("the escape %1 is half of a surrogate pair without its other half, "
                                                "which stands for no character; the file is not valid text")
                                     .arg(m_text.mid(m_at, 6)));
                    return false;
                }
                out += QChar(*unit);
                m_at += 6;
                break;
            }
            default:
                // Back to the backslash for the message.
                m_at -= 2;
                error = here(QStringLiteral("an unknown escape after \\"));
                return false;
            }
        }
    }

    const QString &m_text;
    qsizetype m_at = 0;
    // Lines count from 1, as ImportedFields expects.
    int m_line = 1;
};

} // namespace

// Every entry is gathered and checked for lone surrogates before any byte is written, so a refusal
// gives only the error. Field names are written as Latin-1 without escaping.
ExportResult exportJson(const GradeFigures &figures, const GradeNames *names)
{
    ExportResult result;
    QList<std::pair<QString, QString>> entries;   // field, text
    for (const QString &field : GradeRecord::fieldNames())
        entries.append({field, figures.text(field)});
    if (names) {
        for (const QString &field : GradeNames::fields())
            entries.append({field, names->text(field)});
    }
    for (const auto &[field, text] : std::as_const(entries)) {
        if (hasLoneSurrogate(text)) {
            result.error = loneSurrogateRefusal(field);
            return result;
        }
    }
    result.data = "{\n";
    for (qsizetype i = 0; i < entries.size(); ++i) {
        result.data += "  \"" + entries[i].first.toLatin1() + "\": ";
        appendJsonString(result.data, entries[i].second);
        // No comma after the last entry.
        result.data += i + 1 < entries.size() ? ",\n" : "\n";
    }
    result.data += "}\n";
    return result;
}

ImportResult importJson(const QByteArray &data)
{
    ImportResult result;
    const std::optional<QString> text = decodedImport(data, result.error);
    if (!text)
        return result;
    // *text lives until the return, so the temporary reader's reference stays valid throughout
    // read().
    return JsonReader(*text).read();
}

} // namespace velmora
