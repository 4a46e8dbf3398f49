/*
 * Drives CowlSession through FakeLink, a CowlLink that sends or fails as putResult says and hands
 * out scripted replies in order, to reach failures the simulator cannot show. Each test builds a
 * FakeFixture, connects, queues replies, then checks the exact bytes sent and whether the session
 * left the link open.
 */
#include "TestContext.h"
#include "link/CowlLink.h"
#include "link/CowlSession.h"

#include <gtest/gtest.h>

namespace {

// A link that answers from the test's script, for failures a real port cannot be made to
// show on demand.
class FakeLink : public CowlLink
{
public:
    // Opening always succeeds and is counted.
    int open(const QString &, int) override { ++opens; isOpen = true; return 0; }
    void close() override { isOpen = false; }
    void attention() override { ++attentions; }
    int putMessage(const QByteArray &message) override
    {
        sent.append(message);
        return putResult;
    }
    int getMessage(QByteArray &reply) override
    {
        ++gets;
        // An empty script reads as a failed receive, -1, the way a logger that stops answering
        // shows.
        if (replies.isEmpty())
            return -1;
        reply = replies.takeFirst();
        return int(reply.size());
    }
    // Closed is reported only after close(); before the first open isOpen is false too.
    quint8 status() override { return isOpen ? 0 : Closed; }
    void waitForProgress() override {}

    bool isOpen = false;
    int opens = 0;
    int attentions = 0;
    int gets = 0;
    // 1 lets every send succeed; -1 makes each send fail.
    int putResult = 1;
    QList<QByteArray> sent;
    QList<QByteArray> replies;
};

struct FakeFixture
{
    FakeFixture()
    {
        // The raw pointer is taken before ownership moves into the session, and it stays valid
        // while tc.ctx holds that session.
        auto owned = std::make_unique<FakeLink>();
        link = owned.get();
        tc.ctx->cowl = std::make_shared<CowlSession>(*tc.ctx, std::move(owned));
    }
    CowlSession &session() { return *tc.ctx->cowl; }

    TestContext tc;
    FakeLink *link;
};

} // namespace

TEST(CowlSendFailure, ShowsItsTextOnceAndEndsTheExchangeWithTheLinkClosed)
{
    struct Case { const char *name; std::function<bool(CowlSession &)> run; };
    // A read, a write that waits for no reply and the sleep command each meet the same failed
    // send.
    const Case cases[] = {
        {"read", [](CowlSession &s) { QString t; return s.readSerialNumber(t); }},
        {"write without reply", [](CowlSession &s) { return s.writeLoggingDays({true}); }},
        {"sleep", [](CowlSession &s) { return s.putLoggerToSleep(); }},
    };
    for (const Case &c : cases) {
        FakeFixture f;
        ASSERT_TRUE(f.session().connectDevice(QStringLiteral("fake"))) << c.name;
        f.link->putResult = -1;
        EXPECT_FALSE(c.run(f.session())) << c.name;
        ASSERT_EQ(f.tc.dialogs.messages.size(), 1) << c.name;
        // The failure is shown exactly once, as text 571.
        EXPECT_EQ(f.tc.dialogs.messages[0].prompt, f.tc.ctx->langText(571)) << c.name;
        // Nothing went out, so nothing is waited for.
        EXPECT_EQ(f.link->gets, 0) << c.name;
        EXPECT_FALSE(f.session().isLinkOpen()) << c.name;
    }
}

TEST(CowlConnect, OpensWakesClosesAndOpensAgain)
{
    FakeFixture f;
    ASSERT_TRUE(f.session().connectDevice(QStringLiteral("fake")));
    // Connecting opens, wakes the logger with one attention, closes and opens again, without
    // sending any message.
    EXPECT_EQ(f.link->opens, 2);
    EXPECT_EQ(f.link->attentions, 1);
    EXPECT_TRUE(f.link->sent.isEmpty());
}

TEST(CowlReads, RatesFailWhenTheUnitQuestionFails)
{
    // A guessed unit of 5 s would show wrong rates as if read from the logger.
    FakeFixture f;
    ASSERT_TRUE(f.session().connectDevice(QStringLiteral("fake")));
    // Only two replies are queued, for the version and the rate read, so the first unit question
    // gets no reply.
    f.link->replies = {QByteArray::fromHex("000102000000000000000000"), QByteArray::fromHex("11040c3c")};
    int major, minor;
    ASSERT_TRUE(f.session().readVersion(major, minor));
    qint32 leak = -1, noLeak = -1;
    EXPECT_FALSE(f.session().readTransmissionRates(leak, noLeak));
    // The leak rate keeps its -1: a failed read leaves its outputs untouched.
    EXPECT_EQ(leak, -1);
    EXPECT_EQ(f.link->sent.last(), QByteArray::fromHex("fdfc18"));
    EXPECT_FALSE(f.session().isLinkOpen());
}

TEST(CowlReads, ParametersOfEveryCommand)
{
    FakeFixture f;
    ASSERT_TRUE(f.session().connectDevice(QStringLiteral("fake")));
    const QByteArray twelve(12, '\0');
    // One reply is taken per exchange that waits for an answer: version, rates, two unit
    // questions, the write's own rate read, and the reset time; the serial and clock writes take
    // none.
    f.link->replies = {QByteArray::fromHex("0001050000000000"), QByteArray::fromHex("11040c3c"),
                       QByteArray::fromHex("05000000"), QByteArray::fromHex("05000000"),
                       QByteArray::fromHex("11040c3c"), QByteArray::fromHex("5d000000")};
    int major, minor;
    ASSERT_TRUE(f.session().readVersion(major, minor));
    qint32 leak, noLeak;
    ASSERT_TRUE(f.session().readTransmissionRates(leak, noLeak));
    ASSERT_TRUE(f.session().writeTransmissionRates(QStringLiteral("7"), QStringLiteral("14.5")));
    ASSERT_TRUE(f.session().writeSerialNumber(QStringLiteral("65536")));
    // Two seconds before 1970 goes out as fffffffe, -2 in 32-bit two's complement, most
    // significant byte first; serial 65536 goes out as the three bytes 01 00 00.
    ASSERT_TRUE(f.session().writeLoggerClock(QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(-2)));
    QDateTime reset;
    ASSERT_TRUE(f.session().readLastResetTime(reset));
    // The rate write first reads the rates again (the second 04), then sends the no-leak units, 3
    // for "14.5", before the leak units, 1 for "7".
    const QList<QByteArray> expected = {
        QByteArray::fromHex("00"),
        QByteArray::fromHex("04"), QByteArray::fromHex("fdfc18"), QByteArray::fromHex("fdfc18"),
        QByteArray::fromHex("04"), QByteArray::fromHex("0511040301"),
        QByteArray::fromHex("fc010000"),
        QByteArray::fromHex("03fffffffe"),
        QByteArray::fromHex("fdfc12"),
    };
    EXPECT_EQ(f.link->sent, expected);
    EXPECT_EQ(leak, 300);
    EXPECT_EQ(noLeak, 60);
    // The four reset bytes read as one count of seconds, most significant first: 5d000000 is
    // 0x5d000000 s after 1970.
    EXPECT_EQ(reset, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC).addSecs(0x5d000000));
}
