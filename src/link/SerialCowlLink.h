#pragma once

#include "link/CowlLink.h"
#include "link/Frame.h"

#include <QSerialPort>
#include <functional>

class Clock;

// The cowl link over a serial port: 8N1, no flow control, the frames of Frame. A transfer
// that finds no complete reply within the time-out after its request, a bad reply frame,
// a write error or a lost device marks the transfer failed (Busy and Failed).
class SerialCowlLink : public CowlLink
{
public:
    // The clock gives the deadlines; timeoutMs bounds every transfer.
    SerialCowlLink(const Clock &clock, int timeoutMs);
    // The same with the monotonic milliseconds asked for each time, so the program's clock
    // may be replaced while the link lives.
    SerialCowlLink(std::function<qint64()> monotonicMs, int timeoutMs);
    ~SerialCowlLink() override;

    int open(const QString &device, int speed) override;
    void close() override;
    void attention() override;
    int putMessage(const QByteArray &message) override;
    int getMessage(QByteArray &reply) override;
    quint8 status() override;
    void waitForProgress() override;

    int timeoutMs() const { return m_timeoutMs; }
    // Why the last transfer failed, for the messages of the tools.
    QString failureReason() const override { return m_reason; }

private:
    enum class State { Idle, Sending, Awaiting, Failed };

    void pump();
    void fail(const QString &reason);
    bool pastDeadline() const;
    void pause(int ms);

    std::function<qint64()> m_now;
    int m_timeoutMs;
    QSerialPort m_port;
    FrameDecoder m_decoder;
    State m_state = State::Idle;
    bool m_replyWanted = false;
    bool m_haveReply = false;
    QByteArray m_reply;
    qint64 m_deadline = 0;
    QString m_reason;
};
