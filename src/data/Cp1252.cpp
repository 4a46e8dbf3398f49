/*
 * Converts between survey-file bytes and text, one byte per character each way, using the shared
 * table for 0x80..0x9F.
 */
#include "data/Cp1252.h"

namespace {

using Cp1252::highBytes;

char encodeChar(char16_t u)
{
    // Below 0x80 and from 0xA0 to 0xFF a character is its own byte, as in Latin-1.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    // Other characters are searched for in the table; a match at index i gives byte 0x80 + i.
    for (int i = 0; i < 32; ++i) {
        if (highBytes[i] == u)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

namespace Cp1252 {

QString decode(std::string_view bytes)
{
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = qsizetype(bytes.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = src[i];
        dst[i] = decodeByte(b);
    }
    return out;
}

void appendEncoded(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *dst = out.data() + start;
    for (const QChar c : text)
        *dst++ = encodeChar(c.unicode());
}

} // namespace Cp1252
