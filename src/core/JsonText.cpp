/*
 * Escapes a UTF-16 string into a JSON string inside a QByteArray. It sizes the array for the worst
 * case up front, writes through a raw pointer and then trims the array to the bytes written.
 */
#include "core/JsonText.h"

#include <QChar>

#include <cstdio>

// Written straight into the array's room, for dumps of whole surveys.
void appendJsonString(QByteArray &out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size() * 6 + 2); // the longest form of a character is \u001f
    char *p = out.data() + start;
    *p++ = '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].unicode();
        // Printable ASCII other than quote and backslash is copied as one byte.
        if (c >= 0x20 && c < 0x80 && c != u'"' && c != u'\\') {
            *p++ = char(c);
        } else if (c < 0x80) {
            *p++ = '\\';
            switch (c) {
            case u'"': *p++ = '"'; break;
            case u'\\': *p++ = '\\'; break;
            case u'\n': *p++ = 'n'; break;
            case u'\r': *p++ = 'r'; break;
            case u'\t': *p++ = 't'; break;
            default:
                p += std::snprintf(p, 6, "u%04x", unsigned(c));
            }
        } else {
            char32_t u = c;
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                u = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
            else if (QChar::isSurrogate(c))
                u = 0xFFFD; // a lone half of a pair has no UTF-8 form
            // The UTF-8 length follows the code point: below 0x800 two bytes, below 0x10000 three,
            // otherwise four. U+00E9 gives 0xC0|3 = C3, then 0x80|0x29 = A9.
            if (u < 0x800) {
                *p++ = char(0xC0 | (u >> 6));
            } else if (u < 0x10000) {
                *p++ = char(0xE0 | (u >> 12));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
            } else {
                *p++ = char(0xF0 | (u >> 18));
                *p++ = char(0x80 | ((u >> 12) & 0x3F));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
            }
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    *p++ = '"';
    // Shrinks the array from the reserved worst case to what was actually written.
    out.resize(p - out.data());
}
