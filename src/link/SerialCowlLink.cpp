/*
 * Runs the cowl exchange over a QSerialPort without extra threads. putMessage writes a request,
 * and progress comes from polling status or getMessage; each calls pump, which reads bytes into
 * the frame decoder and moves a state machine through Idle, Sending, Awaiting and Failed. One
 * deadline, set when a request is written, bounds both the write and the wait for its reply.
 * waitForProgress sleeps in a local event loop until the port acts or that deadline passes. Failed
 * stays until the next putMessage, and m_reason keeps the first cause.
 */
#include "link/SerialCowlLink.h"

#include "core/Clock.h"

#include <QEventLoop>
#include <QTimer>

// The lambda captures the clock by reference, so the Clock must outlive the link.
SerialCowlLink::SerialCowlLink(const Clock &clock, int timeoutMs)
    : SerialCowlLink([&clock] { return clock.monotonicMs(); }, timeoutMs)
{
}

// A time-out of zero or less becomes 1 ms, so a deadline always lies after the moment a request is
// sent.
SerialCowlLink::SerialCowlLink(std::function<qint64()> monotonicMs, int timeoutMs)
    : m_now(std::move(monotonicMs)), m_timeoutMs(timeoutMs > 0 ? timeoutMs : 1)
{
}

SerialCowlLink::~SerialCowlLink()
{
    close();
}

// Returns 0 on success and 1 with m_reason set on failure. Any earlier port is closed first, which
// also drops pending decoder and reply state.
int SerialCowlLink::open(const QString &device, int speed)
{
    close();
    m_reason.clear();
    if (device.isEmpty()) {
        m_reason = QStringLiteral("no device");
        return 1;
    }
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_reason = m_port.errorString();
        return 1;
    }
    const bool set = m_port.setBaudRate(speed) && m_port.setDataBits(QSerialPort::Data8)
        && m_port.setParity(QSerialPort::NoParity) && m_port.setStopBits(QSerialPort::OneStop)
        && m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        m_reason = m_port.errorString();
        m_port.close();
        return 1;
    }
    // The cowl draws its power from DTR where the port has it; a pseudo-terminal has no
    // modem lines, so a refusal here is no reason to give up the port.
    m_port.setDataTerminalReady(true);
    // Clears an error the DTR call may have left, so that pump does not take it for a lost device.
    m_port.clearError();
    m_state = State::Idle;
    return 0;
}

void SerialCowlLink::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_decoder.reset();
    m_state = State::Idle;
    m_haveReply = false;
    m_reply.clear();
}

// A local event loop keeps the port and the UI running during the pause.
void SerialCowlLink::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void SerialCowlLink::attention()
{
    if (!m_port.isOpen())
        return;
    m_port.write(Frame::attention());
    // Waits until the attention bytes have left the buffer or the time-out passes, then keeps 100
    // ms of quiet.
    const qint64 deadline = m_now() + m_timeoutMs;
    while (m_port.isOpen() && m_port.bytesToWrite() > 0 && m_now() < deadline) {
        QEventLoop loop;
        QObject::connect(&m_port, &QSerialPort::bytesWritten, &loop, &QEventLoop::quit);
        QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&m_port, &QSerialPort::aboutToClose, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(qMax<qint64>(1, deadline - m_now())), &loop, &QEventLoop::quit);
        loop.exec();
    }
    pause(100);
}

bool SerialCowlLink::pastDeadline() const
{
    return m_now() >= m_deadline;
}

// Only the first failure sets m_reason; later causes do not overwrite it.
void SerialCowlLink::fail(const QString &reason)
{
    if (m_state != State::Failed)
        m_reason = reason;
    m_state = State::Failed;
}

int SerialCowlLink::putMessage(const QByteArray &message)
{
    if (!m_port.isOpen()) {
        m_reason = QStringLiteral("port not open");
        return -1;
    }
    // Whatever arrived before the request answers nothing we asked.
    m_port.clear(QSerialPort::Input);
    m_port.readAll();
    m_decoder.reset();
    m_haveReply = false;
    m_reply.clear();
    // No reply is wanted until getMessage asks, so a bad frame after a command without a reply
    // does not fail the exchange.
    m_replyWanted = false;
    m_reason.clear();
    // For example, now = 10000 and a 2000 ms time-out give a deadline of 12000 for both the write
    // and the reply.
    m_deadline = m_now() + m_timeoutMs;
    m_state = State::Sending;
    if (m_port.write(Frame::encode(message)) < 0) {
        fail(QStringLiteral("write error: ") + m_port.errorString());
        return -1;
    }
    return int(message.size());
}

void SerialCowlLink::pump()
{
    if (!m_port.isOpen() || m_state == State::Failed)
        return;
    const QSerialPort::SerialPortError error = m_port.error();
    // Unsupported-operation and time-out errors are tolerated; a pseudo-terminal can report the
    // first, for example.
    if (error != QSerialPort::NoError && error != QSerialPort::UnsupportedOperationError
        && error != QSerialPort::TimeoutError) {
        fail(QStringLiteral("device lost: ") + m_port.errorString());
        return;
    }
    const QByteArray bytes = m_port.readAll();
    // Once a reply is held, later bytes are read and dropped without decoding.
    if (!bytes.isEmpty() && !m_haveReply) {
        for (const FrameDecoder::Result &frame : m_decoder.feed(bytes)) {
            if (!frame.ok) {
                // After a command without a reply nothing is awaited, so nothing can fail.
                if (m_state != State::Idle || m_replyWanted) {
                    fail(QStringLiteral("bad reply frame"));
                    return;
                }
                continue;
            }
            m_haveReply = true;
            m_reply = frame.message;
            break; // one reply per request; anything after it is not ours
        }
    }
    // Sending moves to Awaiting only if a reply has been asked for and has not come; a reply that
    // arrives while still sending goes straight to Idle.
    if (m_state == State::Sending && m_port.bytesToWrite() == 0)
        m_state = m_replyWanted && !m_haveReply ? State::Awaiting : State::Idle;
    if (m_state == State::Awaiting && m_haveReply)
        m_state = State::Idle;
    // The check is inclusive: with a deadline of 12000, a clock at 12000 already fails.
    if ((m_state == State::Sending || m_state == State::Awaiting) && pastDeadline())
        fail(m_state == State::Sending ? QStringLiteral("request not written within the time-out")
                                       : QStringLiteral("no reply within the time-out"));
}

// Returns the reply's length, 0 while the reply is still pending, and -1 when the port is closed
// or the exchange failed. It marks the reply as wanted before pumping, so a bad frame counts as a
// failure.
int SerialCowlLink::getMessage(QByteArray &reply)
{
    if (!m_port.isOpen())
        return -1;
    m_replyWanted = true;
    pump();
    if (m_state == State::Failed)
        return -1;
    if (m_haveReply) {
        reply = m_reply;
        m_replyWanted = false;
        return int(m_reply.size());
    }
    // Idle with no reply after asking becomes Awaiting, so the deadline check applies again on
    // later pumps.
    if (m_state == State::Idle)
        m_state = State::Awaiting;
    return 0;
}

quint8 SerialCowlLink::status()
{
    if (!m_port.isOpen())
        return Closed;
    // Pumping here means that polling status alone advances the exchange.
    pump();
    switch (m_state) {
    case State::Idle: return 0;
    case State::Sending:
    case State::Awaiting: return Busy;
    case State::Failed: return Busy | Failed;
    }
    return 0;
}

void SerialCowlLink::waitForProgress()
{
    // Returns at once unless an exchange is in progress, since otherwise no signal or deadline
    // would end the wait.
    if (!m_port.isOpen() || (m_state != State::Sending && m_state != State::Awaiting))
        return;
    QEventLoop loop;
    QObject::connect(&m_port, &QSerialPort::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &QSerialPort::bytesWritten, &loop, &QEventLoop::quit);
    QObject::connect(&m_port, &QSerialPort::errorOccurred, &loop, &QEventLoop::quit);
    // A window closing the link meanwhile ends the wait at once, not at the time-out.
    QObject::connect(&m_port, &QSerialPort::aboutToClose, &loop, &QEventLoop::quit);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The timer runs for the time left plus 1 ms, between 1 ms and the time-out plus 1. With a
    // deadline of 12000 and the clock at 11500 it runs 501 ms; past the deadline it runs 1 ms.
    timer.start(int(qBound(qint64(1), m_deadline - m_now() + 1, qint64(m_timeoutMs) + 1)));
    loop.exec();
}
