// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/exchangetext.h"

#include "report/importedfields.h"

#include "store/graderecord.h"

#include <QStringDecoder>

namespace velmora {

// Walks the bytes by the UTF-8 rules: each lead byte fixes how many continuation bytes follow and
// the range the first of them may take, and the index of the lead byte of the first sequence that
// breaks a rule is returned.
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
        // Lead bytes 0x80 to 0xC1 (continuation bytes and overlong two-byte starts) and 0xF5 to
        // 0xFF fall through to the else branch and are refused.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            // Narrowing the second byte refuses overlong three-byte forms after 0xE0 and the
            // encoded surrogates U+D800 to U+DFFF after 0xED.
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            // Likewise 0xF0 refuses overlong four-byte forms, and 0xF4 keeps the value at or below
            // U+10FFFF.
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        // A sequence cut off by the end of the data is refused at its lead byte.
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

std::optional<QString> decodedImport(const QByteArray &data, QString &error)
{
    if (data.size() > maxImportBytes) {
        error = QStringLiteral("The file is larger than %1 MiB; Velmora reads figure files up to that size.")
                    .arg(maxImportBytes / (1024 * 1024));
        return std::nullopt;
    }
    if (const qsizetype bad = firstBadUtf8(data); bad >= 0) {
        // The line is one more than the line feeds before the bad byte, and the byte is counted
        // from 1.
        error = QStringLiteral("Line %1: the file is not UTF-8 text (byte %2).")
                    .arg(data.left(bad).count('\n') + 1)
                    .arg(bad + 1);
        return std::nullopt;
    }
    // Only one leading mark is skipped, by its three bytes.
    const QByteArrayView body = data.startsWith(utf8ByteOrderMark) ? QByteArrayView(data).sliced(3)
                                                                   : QByteArrayView(data);
    // Decoded unit by unit as UTF-8; the view no longer holds a leading mark,
    // and one further on is a character of a text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder(body));
}

bool hasLoneSurrogate(const QString &text)
{
    // A high surrogate followed by a low one is a pair and both units are stepped over; any other
    // surrogate unit stands alone.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

QString loneSurrogateRefusal(const QString &field)
{
    return QStringLiteral("The text of %1 (%2) holds half of a surrogate pair, a character that no text file "
                          "can carry.")
        .arg(field, fieldWords(field));
}

} // namespace velmora
