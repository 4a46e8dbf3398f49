#pragma once

#include "SimLogger.h"
#include "TestContext.h"
#include "core/Clock.h"
#include "link/CowlLink.h"
#include "link/CowlSession.h"

#include <QJsonObject>
#include <functional>
#include <map>
#include <memory>

// The wall clock stands still (so the clock a window writes is known); the monotonic count
// runs, so time-outs on the wire still end.
class StillWallClock : public Clock
{
public:
    explicit StillWallClock(const QDateTime &now) : m_now(now) {}
    QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

// Windows over the real serial link to a simulated logger on port 1.
struct SimWindowFixture
{
    explicit SimWindowFixture(const QJsonObject &state = {}, const QStringList &simArgs = {}, int timeoutMs = 3000)
        : sim(state, simArgs)
    {
        tc.ctx->setClock(std::make_shared<StillWallClock>(QDateTime(QDate(2026, 12, 1), QTime(9, 30, 15))));
        tc.ctx->store.writeInt(QStringLiteral("CowlTimeout"), timeoutMs);
        tc.ctx->store.writeString(QStringLiteral("CowlPort1"), sim.device());
    }
    CowlSession &session() { return cowlSession(*tc.ctx); }
    bool connect() { return sim.started() && session().connectCowl(1); }
    QStringList prompts() const
    {
        QStringList out;
        for (const auto &m : tc.dialogs.messages)
            out.append(m.prompt);
        return out;
    }
    QString text(int n) { return tc.ctx->langText(n); }

    TestContext tc;
    SimLogger sim;
};

// A link whose every transfer waits once; whileWaiting runs during that wait (the user
// clicking or closing meanwhile), then the logger's answer arrives.
class WaitingFakeLink : public CowlLink
{
public:
    int open(const QString &, int) override { isOpen = true; return 0; }
    void close() override { isOpen = false; busy = false; }
    void attention() override {}
    int putMessage(const QByteArray &message) override
    {
        sent.append(message);
        busy = true;
        return 1;
    }
    int getMessage(QByteArray &reply) override
    {
        if (busy)
            return 0;
        const auto it = replies.find(quint8(sent.last().at(0)));
        reply = it != replies.end() ? it->second : QByteArray(12, '\0');
        return int(reply.size());
    }
    quint8 status() override { return !isOpen ? Closed : busy ? Busy : 0; }
    void waitForProgress() override
    {
        if (whileWaiting) {
            auto run = std::move(whileWaiting);
            whileWaiting = nullptr;
            run();
        }
        busy = false;
    }

    bool isOpen = false;
    bool busy = false;
    QList<QByteArray> sent;
    std::map<quint8, QByteArray> replies; // by command
    std::function<void()> whileWaiting;
};

struct FakeWindowFixture
{
    FakeWindowFixture()
    {
        auto owned = std::make_unique<WaitingFakeLink>();
        link = owned.get();
        tc.ctx->cowl = std::make_shared<CowlSession>(*tc.ctx, std::move(owned));
        link->replies = {{0, QByteArray::fromHex("0002052f5dd9000000000000")}, {11, QByteArray::fromHex("4b")}};
    }
    CowlSession &session() { return *tc.ctx->cowl; }

    TestContext tc;
    WaitingFakeLink *link;
};
