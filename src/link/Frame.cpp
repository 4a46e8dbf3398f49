/*
 * Implements the cowl frame format: a bitwise CRC-16, escaping into END-delimited frames, and a
 * streaming decoder that rebuilds messages from chunks of any size. Encoder and decoder share the
 * End and Esc constants and the CRC, which follows the message high byte first and is escaped like
 * it. The decoder's state (in frame, pending escape, error flags and body) persists across feed
 * calls, so a frame may span chunks; finish checks it and clears it at each closing END.
 */
#include "link/Frame.h"

namespace Frame {

quint16 crc16(QByteArrayView bytes)
{
    // For empty input the result stays 0xFFFF. For each byte, the byte is XORed into the high
    // half, then eight shifts follow, each XORing 0x1021 when a 1 bit leaves the top.
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint16(quint8(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

static void putEscaped(QByteArray &out, char c)
{
    if (c == End) {
        out.append(Esc);
        out.append(EscEnd);
    } else if (c == Esc) {
        out.append(Esc);
        out.append(EscEsc);
    } else {
        out.append(c);
    }
}

QByteArray encode(QByteArrayView message)
{
    const quint16 crc = crc16(message);
    QByteArray out;
    // Worst case: every message byte escapes to two bytes, plus two ENDs and up to four escaped
    // CRC bytes.
    out.reserve(message.size() * 2 + 6);
    out.append(End);
    for (char c : message)
        putEscaped(out, c);
    // The CRC bytes are escaped too, so a CRC byte equal to End cannot close the frame early.
    putEscaped(out, char(crc >> 8));
    putEscaped(out, char(crc & 0xFF));
    out.append(End);
    return out;
}

QByteArray attention()
{
    return QByteArray(8, char(0x55));
}

} // namespace Frame

void FrameDecoder::reset()
{
    m_inFrame = false;
    m_escaped = false;
    m_badEscape = false;
    m_tooLong = false;
    m_body.clear();
}

FrameDecoder::Result FrameDecoder::finish()
{
    Result r;
    // Message plus two CRC bytes; a message is at least its command byte.
    const bool good = !m_badEscape && !m_escaped && !m_tooLong && m_body.size() >= 3;
    if (good) {
        const QByteArrayView message(m_body.constData(), m_body.size() - 2);
        const quint16 sent = quint16(quint8(m_body.at(m_body.size() - 2)) << 8) | quint8(m_body.back());
        if (Frame::crc16(message) == sent) {
            r.ok = true;
            r.message = message.toByteArray();
        }
    }
    reset();
    return r;
}

QList<FrameDecoder::Result> FrameDecoder::feed(QByteArrayView bytes)
{
    QList<Result> out;
    for (char c : bytes) {
        // Bytes before an opening END are dropped, so attention bytes and noise between frames
        // never reach a body.
        if (!m_inFrame) {
            if (c == Frame::End)
                m_inFrame = true;
            continue;
        }
        if (c == Frame::End) {
            if (m_body.isEmpty() && !m_escaped && !m_badEscape && !m_tooLong)
                continue; // END right after the opening END: the frame opens anew
            out.append(finish());
            continue;
        }
        char value = c;
        // After an Esc, any byte other than EscEnd or EscEsc is dropped and marks the frame bad;
        // the frame still runs to its END, where finish reports it not ok.
        if (m_escaped) {
            m_escaped = false;
            if (c == Frame::EscEnd)
                value = Frame::End;
            else if (c == Frame::EscEsc)
                value = Frame::Esc;
            else {
                m_badEscape = true;
                continue;
            }
        } else if (c == Frame::Esc) {
            m_escaped = true;
            continue;
        }
        // Message bytes plus the CRC; more than that can never be good, so stop storing.
        if (m_body.size() >= Frame::MaxMessage + 2)
            m_tooLong = true;
        else
            m_body.append(value);
    }
    return out;
}
