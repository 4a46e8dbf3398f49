#include "link/Frame.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// A frame around raw body bytes (message and CRC as given), for frames the encoder never makes.
QByteArray rawFrame(const QByteArray &body)
{
    return char(0xC0) + body + char(0xC0);
}

QByteArray withCrc(const QByteArray &message)
{
    const quint16 crc = Frame::crc16(message);
    return message + char(crc >> 8) + char(crc & 0xFF);
}

} // namespace

TEST(FrameCrc, MatchesTheCheckValuesOfCcittFalse)
{
    EXPECT_EQ(Frame::crc16("123456789"), 0x29B1);
    EXPECT_EQ(Frame::crc16(""), 0xFFFF);
    EXPECT_EQ(Frame::crc16(hex("00")), 0xE1F0);
}

TEST(FrameEncode, LaysOutEndMessageCrcHighFirstEnd)
{
    const QByteArray frame = Frame::encode(hex("0b"));
    const quint16 crc = Frame::crc16(hex("0b"));
    ASSERT_GE(frame.size(), 5);
    EXPECT_EQ(quint8(frame.front()), 0xC0);
    EXPECT_EQ(quint8(frame.back()), 0xC0);
    EXPECT_EQ(quint8(frame[1]), 0x0B);
    // Neither CRC byte of this message needs escaping, so they follow as they are.
    if (frame.size() == 5) {
        EXPECT_EQ(quint8(frame[2]), crc >> 8);
        EXPECT_EQ(quint8(frame[3]), crc & 0xFF);
    }
}

TEST(FrameEncode, EscapesEndAndEscInMessageAndCrc)
{
    struct Case { const char *message; const char *body; };
    // body: the escaped message bytes the frame must start with
    const Case cases[] = {
        {"c0", "dbdc"},
        {"db", "dbdd"},
        {"dbdc", "dbdddc"},
        {"01c0db02", "01dbdcdbdd02"},
    };
    for (const Case &c : cases) {
        const QByteArray frame = Frame::encode(hex(c.message));
        EXPECT_TRUE(frame.mid(1).startsWith(hex(c.body))) << c.message;
        // Only the two ENDs are bare ENDs.
        EXPECT_EQ(frame.count(char(0xC0)), 2) << c.message;
    }
    // Every CRC value that needs escaping comes through a round trip.
    int escapedCrcs = 0;
    FrameDecoder decoder;
    for (int b = 0; b < 256; ++b) {
        for (int c2 = 0; c2 < 4; ++c2) {
            const QByteArray message = QByteArray(1, char(b)) + char(c2);
            const quint16 crc = Frame::crc16(message);
            const bool needsEscape = (crc >> 8) == 0xC0 || (crc >> 8) == 0xDB || (crc & 0xFF) == 0xC0 || (crc & 0xFF) == 0xDB;
            escapedCrcs += needsEscape;
            const auto got = decoder.feed(Frame::encode(message));
            ASSERT_EQ(got.size(), 1);
            EXPECT_TRUE(got[0].ok);
            EXPECT_EQ(got[0].message, message);
        }
    }
    EXPECT_GT(escapedCrcs, 0);
}

TEST(FrameDecode, RoundTripsMessagesOfEveryLength)
{
    FrameDecoder decoder;
    for (int n : {1, 2, 5, 12, 108, 200, 255}) {
        QByteArray message;
        for (int i = 0; i < n; ++i)
            message.append(char((i * 37 + n) & 0xFF));
        message[0] = char(0xC0); // an END inside the message must come back too
        const auto got = decoder.feed(Frame::encode(message));
        ASSERT_EQ(got.size(), 1) << n;
        EXPECT_TRUE(got[0].ok) << n;
        EXPECT_EQ(got[0].message, message) << n;
    }
}

TEST(FrameDecode, FramesSplitAcrossFeedsAndNoiseBetweenThem)
{
    const QByteArray stream = QByteArray("noise") + Frame::attention() + Frame::encode(hex("0102"))
        + QByteArray("\x55\x00\x7f", 3) + Frame::encode(hex("c0db03"));
    FrameDecoder decoder;
    QList<FrameDecoder::Result> got;
    for (char c : stream)
        got += decoder.feed(QByteArrayView(&c, 1));
    ASSERT_EQ(got.size(), 2);
    EXPECT_TRUE(got[0].ok);
    EXPECT_EQ(got[0].message, hex("0102"));
    EXPECT_TRUE(got[1].ok);
    EXPECT_EQ(got[1].message, hex("c0db03"));
    EXPECT_FALSE(decoder.inFrame());
}

TEST(FrameDecode, AnEndRightAfterTheOpeningEndOpensTheFrameAnew)
{
    FrameDecoder decoder;
    const auto got = decoder.feed(char(0xC0) + Frame::encode(hex("07")) + char(0xC0));
    // C0 C0 [07 crc] C0 C0: the doubled END opens once; the trailing END opens a frame left open.
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].ok);
    EXPECT_EQ(got[0].message, hex("07"));
    EXPECT_TRUE(decoder.inFrame());
}

TEST(FrameDecode, BadFrames)
{
    QByteArray longBody = withCrc(QByteArray(256, 'x'));
    QByteArray wrongCrc = withCrc(hex("0b"));
    wrongCrc[2] = char(wrongCrc[2] ^ 1);
    struct Case { const char *name; QByteArray frame; };
    const Case cases[] = {
        {"bad escape", rawFrame(hex("01db02") + hex("0000"))},
        {"escape at the end", rawFrame(withCrc(hex("01")) + hex("db"))},
        {"two bytes", rawFrame(hex("0102"))},
        {"one byte", rawFrame(hex("01"))},
        {"over 255 message bytes", rawFrame(longBody)},
        {"wrong crc", rawFrame(wrongCrc)},
    };
    for (const Case &c : cases) {
        FrameDecoder decoder;
        const auto got = decoder.feed(c.frame + Frame::encode(hex("05")));
        ASSERT_EQ(got.size(), 2) << c.name;
        EXPECT_FALSE(got[0].ok) << c.name;
        EXPECT_TRUE(got[0].message.isEmpty()) << c.name;
        // The decoder is ready for the next frame at once.
        EXPECT_TRUE(got[1].ok) << c.name;
        EXPECT_EQ(got[1].message, hex("05")) << c.name;
    }
    // 255 message bytes are still a good frame.
    FrameDecoder decoder;
    const auto got = decoder.feed(rawFrame(withCrc(QByteArray(255, 'y'))));
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got[0].ok);
}

TEST(FrameAttention, IsEightSync55Bytes)
{
    EXPECT_EQ(Frame::attention(), QByteArray(8, char(0x55)));
    FrameDecoder decoder;
    EXPECT_TRUE(decoder.feed(Frame::attention()).isEmpty());
    EXPECT_FALSE(decoder.inFrame());
}
