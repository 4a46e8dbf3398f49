#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <string_view>

// Survey files are Windows-1252 text. One table serves reading and writing, so every byte a
// file holds comes back as the same byte when the survey is saved again (the five bytes the
// code page leaves unassigned map to the control characters of the same value).
namespace Cp1252 {

// Unicode of the bytes 0x80..0x9F; the rest of the code page equals Latin-1.
inline constexpr char16_t highBytes[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Unicode character of one byte.
inline char16_t decodeByte(unsigned char b)
{
    return (b >= 0x80 && b < 0xA0) ? highBytes[b - 0x80] : char16_t(b);
}

QString decode(std::string_view bytes);
// Appends the encoded text to out; a character the code page lacks becomes "?".
void appendEncoded(QByteArray &out, QStringView text);

} // namespace Cp1252
