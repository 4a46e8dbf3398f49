#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The cowl's wire format: each message travels as END, the message and its CRC (high byte
// first) with END and ESC bytes escaped as in SLIP, END. Attention is a run of 0x55 bytes
// outside any frame.
namespace Frame {

constexpr char End = char(0xC0);
constexpr char Esc = char(0xDB);
constexpr char EscEnd = char(0xDC);
constexpr char EscEsc = char(0xDD);
constexpr int MaxMessage = 255;

// CRC-16/CCITT-FALSE: poly 0x1021, init 0xFFFF, no reflection, no final xor.
quint16 crc16(QByteArrayView bytes);

QByteArray encode(QByteArrayView message);

// Eight wake-up bytes; the sender keeps 100 ms of quiet after them.
QByteArray attention();

} // namespace Frame

// Collects frames from a byte stream. Bytes outside a frame are ignored; an END opens a
// frame and the next END closes it, except that an END right after the opening one opens
// it anew (so a closing END lost on the line costs one frame, not every later one).
class FrameDecoder
{
public:
    struct Result
    {
        bool ok = false;        // false: a bad escape, too short, too long or a wrong CRC
        QByteArray message;     // without the CRC; empty when not ok
    };

    // Feeds bytes; returns the frames they complete, in order.
    QList<Result> feed(QByteArrayView bytes);
    void reset();
    bool inFrame() const { return m_inFrame; }

private:
    Result finish();

    bool m_inFrame = false;
    bool m_escaped = false;
    bool m_badEscape = false;
    bool m_tooLong = false;
    QByteArray m_body;
};
