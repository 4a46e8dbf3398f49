#pragma once

#include <QByteArray>
#include <QString>

// The six operations the cowl protocol stands on. One implementation drives a serial port;
// tests may put their own in its place.
class CowlLink
{
public:
    // Status bits as the callers read them.
    enum : quint8 {
        Busy = 2,    // a transfer is in progress
        Closed = 4,  // the link is not open
        Failed = 8,  // with Busy: the transfer failed (time-out, bad reply, write error, lost device)
    };

    virtual ~CowlLink() = default;

    // 0 when the device opened; any other value is a failure.
    virtual int open(const QString &device, int speed) = 0;
    // Harmless when the link is not open.
    virtual void close() = 0;
    // Wakes the logger: the attention bytes, then a pause of quiet.
    virtual void attention() = 0;
    // Sends one message (command byte and 0-4 parameters); -1 on failure.
    virtual int putMessage(const QByteArray &message) = 0;
    // Above 0: a reply of that length is in reply; 0: nothing yet; below 0: failure.
    virtual int getMessage(QByteArray &reply) = 0;
    virtual quint8 status() = 0;
    // Waits for something that may change the status (bytes arriving, bytes written, the
    // device lost, the time-out), letting the program's events run meanwhile. Returns at
    // once when nothing is in progress.
    virtual void waitForProgress() = 0;
    // Why the last open or transfer failed, in words for a log or an error output.
    virtual QString failureReason() const { return QString(); }
};
