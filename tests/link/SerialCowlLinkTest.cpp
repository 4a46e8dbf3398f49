#include "SimLogger.h"
#include "core/Clock.h"
#include "link/SerialCowlLink.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const Clock realClock;
constexpr int shortTimeout = 300;

struct Exchange
{
    int got = 0;           // the last GET_MESSAGE result
    quint8 status = 0;     // the status the wait ended on
    QByteArray reply;
    int ticks = 0;         // how often a timer fired during the wait
};

// One exchange the way the protocol runs it: send, then ask for the reply and wait while
// the link is busy, with a timer of the program's running meanwhile.
Exchange exchange(SerialCowlLink &link, const QByteArray &message, bool replyWanted = true)
{
    Exchange e;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&e] { ++e.ticks; });
    ticker.start(20);
    if (link.putMessage(message) < 0) {
        e.got = -1;
        e.status = link.status();
        return e;
    }
    for (;;) {
        if (replyWanted) {
            e.got = link.getMessage(e.reply);
            if (e.got != 0)
                break;
        }
        e.status = link.status();
        if (!(e.status & CowlLink::Busy) || (e.status & CowlLink::Failed))
            break;
        link.waitForProgress();
    }
    e.status = link.status();
    return e;
}

} // namespace

TEST(SerialCowlLink, IsClosedUntilOpenedAndRefusesABadDevice)
{
    SerialCowlLink link(realClock, shortTimeout);
    EXPECT_EQ(link.status(), CowlLink::Closed);
    EXPECT_NE(link.open(QStringLiteral("/dev/no-such-cowl"), 2400), 0);
    EXPECT_EQ(link.status(), CowlLink::Closed);
    EXPECT_FALSE(link.failureReason().isEmpty());
    EXPECT_EQ(link.putMessage(QByteArray(1, '\0')), -1);
    QByteArray reply;
    EXPECT_LT(link.getMessage(reply), 0);
    link.close(); // harmless when closed
    EXPECT_EQ(link.status(), CowlLink::Closed);
}

TEST(SerialCowlLink, ExchangesFramesWithTheSimulatedLogger)
{
    SimLogger sim;
    ASSERT_TRUE(sim.started());
    SerialCowlLink link(realClock, 2000);
    ASSERT_EQ(link.open(sim.device(), 2400), 0) << qPrintable(link.failureReason());
    EXPECT_EQ(link.status(), 0);
    link.attention();

    const Exchange identity = exchange(link, QByteArray(1, '\0'));
    ASSERT_EQ(identity.got, 12) << qPrintable(link.failureReason());
    EXPECT_EQ(identity.status, 0);
    EXPECT_EQ(quint8(identity.reply[1]), 2);
    EXPECT_EQ(quint8(identity.reply[2]), 5);

    // A command without a reply leaves the link idle once written.
    const Exchange days = exchange(link, QByteArray::fromHex("1141"), false);
    EXPECT_EQ(days.status, 0);
    const Exchange readDays = exchange(link, QByteArray::fromHex("12"));
    ASSERT_EQ(readDays.got, 1);
    EXPECT_EQ(quint8(readDays.reply[0]), 0x41);

    EXPECT_EQ(sim.commands(), (QList<int>{0, 0x11, 0x12}));
    EXPECT_TRUE(sim.log().contains(QStringLiteral("attention ")));
    link.close();
    EXPECT_EQ(link.status(), CowlLink::Closed);
}

TEST(SerialCowlLink, EveryFaultFailsTheTransferWithinTheTimeout)
{
    // timesOut: nothing usable comes, so the wait lasts the whole time-out and the program's
    // events must run during it; the others fail as soon as the bad bytes or the loss arrive.
    struct Case { const char *fault; bool timesOut; };
    const Case cases[] = {{"silence", true}, {"garbage", true}, {"bad-crc", false}, {"disconnect", false}, {"slow", true}};
    for (const Case &c : cases) {
        SimLogger sim({}, {QStringLiteral("--fault"), QString::fromLatin1(c.fault), QStringLiteral("--delay"), QStringLiteral("1500")});
        ASSERT_TRUE(sim.started()) << c.fault;
        SerialCowlLink link(realClock, shortTimeout);
        ASSERT_EQ(link.open(sim.device(), 2400), 0) << c.fault;
        const Exchange e = exchange(link, QByteArray(1, '\x0b'));
        EXPECT_LT(e.got, 0) << c.fault;
        EXPECT_EQ(e.status, CowlLink::Busy | CowlLink::Failed) << c.fault;
        EXPECT_FALSE(link.failureReason().isEmpty()) << c.fault;
        // The wait ran the program's events rather than blocking them.
        if (c.timesOut)
            EXPECT_GT(e.ticks, 0) << c.fault;
    }
}

TEST(SerialCowlLink, InputPendingBeforeARequestIsDiscarded)
{
    // A reply nobody waited for sits in the input when the next request goes out; it must
    // not pass for the answer to that request.
    SimLogger sim;
    ASSERT_TRUE(sim.started());
    SerialCowlLink link(realClock, 2000);
    ASSERT_EQ(link.open(sim.device(), 2400), 0);
    EXPECT_EQ(exchange(link, QByteArray(1, '\x12'), false).status, 0);
    for (int i = 0; i < 500 && !sim.log().contains(QStringLiteral("tx 3e")); ++i) {
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
    }
    ASSERT_TRUE(sim.log().contains(QStringLiteral("tx 3e")));
    const Exchange e = exchange(link, QByteArray(1, '\0'));
    ASSERT_EQ(e.got, 12);
    EXPECT_EQ(quint8(e.reply[1]), 2);
}

TEST(SerialCowlLink, StatusBitsThroughOneTransfer)
{
    SimLogger sim({}, {QStringLiteral("--fault"), QStringLiteral("silence"), QStringLiteral("--fault-on"), QStringLiteral("1")});
    ASSERT_TRUE(sim.started());
    SerialCowlLink link(realClock, shortTimeout);
    ASSERT_EQ(link.open(sim.device(), 2400), 0);
    // Busy from the request until it is written, even for a command without a reply.
    ASSERT_GT(link.putMessage(QByteArray::fromHex("1141")), 0);
    EXPECT_EQ(link.status(), CowlLink::Busy);
    while (link.status() == CowlLink::Busy)
        link.waitForProgress();
    EXPECT_EQ(link.status(), 0);
    // Once GET_MESSAGE found nothing, busy until the reply is complete.
    ASSERT_GT(link.putMessage(QByteArray::fromHex("12")), 0);
    QByteArray reply;
    int got = link.getMessage(reply);
    while (got == 0) {
        EXPECT_EQ(link.status(), CowlLink::Busy);
        link.waitForProgress();
        got = link.getMessage(reply);
    }
    EXPECT_EQ(got, 1);
    EXPECT_EQ(link.status(), 0);
    // A silent logger: busy, then busy and failed at the time-out.
    ASSERT_GT(link.putMessage(QByteArray::fromHex("01")), 0);
    EXPECT_EQ(link.getMessage(reply), 0);
    quint8 status = link.status();
    while (status == CowlLink::Busy) {
        link.waitForProgress();
        status = link.status();
    }
    EXPECT_EQ(status, CowlLink::Busy | CowlLink::Failed);
    EXPECT_LT(link.getMessage(reply), 0);
    link.close();
    EXPECT_EQ(link.status(), CowlLink::Closed);
}
