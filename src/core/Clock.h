#pragma once

#include <QDateTime>

// Time as the program sees it: the wall clock and a monotonic count of milliseconds for
// timers. Rules that depend on time read it here, so tests can set it instead of waiting.
class Clock
{
public:
    virtual ~Clock();
    // The local date and time.
    virtual QDateTime now() const;
    // Milliseconds from an arbitrary start; never goes back.
    virtual qint64 monotonicMs() const;
};

// A clock that stands where it is set and moves only when told to.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime &now) : m_now(now) {}

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_ms; }

    void setNow(const QDateTime &now) { m_now = now; }
    // Moves both the wall clock and the monotonic count on.
    void advance(qint64 ms)
    {
        m_now = m_now.addMSecs(ms);
        m_ms += ms;
    }

private:
    QDateTime m_now;
    qint64 m_ms = 0;
};
