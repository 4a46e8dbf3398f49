// Feeds arbitrary bytes to the cowl frame decoder and every good frame's message, as a reply,
// to each read of the protocol. A decoded message must encode and decode back unchanged, and
// no reply, however short or odd, may read past its end.

#include "core/AppContext.h"
#include "core/ConsoleDialogs.h"
#include "link/CowlLink.h"
#include "link/CowlSession.h"
#include "link/Frame.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// A link whose every reply is the message under test.
class ReplyLink : public CowlLink
{
public:
    int open(const QString &, int) override { m_open = true; return 0; }
    void close() override { m_open = false; }
    void attention() override {}
    int putMessage(const QByteArray &) override { return m_open ? 1 : -1; }
    int getMessage(QByteArray &r) override
    {
        r = reply;
        return int(reply.size());
    }
    quint8 status() override { return m_open ? 0 : Closed; }
    void waitForProgress() override {}

    QByteArray reply;

private:
    bool m_open = false;
};

struct Fixture
{
    QTemporaryDir dir;
    ConsoleDialogs dialogs;
    QSettings settings{dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat};
    AppContext ctx{QStringLiteral(NOCTAVOX_SOURCE_DIR "/lang"), dialogs, settings};
    ReplyLink *link = nullptr;

    Fixture()
    {
        auto owned = std::make_unique<ReplyLink>();
        link = owned.get();
        ctx.cowl = std::make_shared<CowlSession>(ctx, std::move(owned));
    }
};

Fixture &fixture()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Fixture f;
    return f;
}

void readEverything(Fixture &f, const QByteArray &reply)
{
    CowlSession &s = *f.ctx.cowl;
    f.link->reply = reply;
    int major, minor;
    QString text;
    QDateTime date;
    qint32 a, b;
    std::array<bool, 7> days;
    std::optional<float> volts;
    float level;
    std::array<qint32, 100> counts;
    std::array<quint8, 12> levels, spreads;
    const auto reopen = [&] { s.connectDevice(QStringLiteral("fuzz")); };
    reopen();
    s.readVersion(major, minor);
    reopen();
    s.readSerialNumber(text);
    reopen();
    s.readLoggerClock(date);
    reopen();
    s.readTransmissionRates(a, b);
    reopen();
    s.readLoggingDays(days);
    reopen();
    s.readLastResetTime(date);
    reopen();
    s.readLeakStatus(text);
    reopen();
    s.readBatteryVoltage(volts);
    reopen();
    s.readSensorLevel(level);
    reopen();
    s.readNoiseHistogram(counts);
    reopen();
    s.readDailyReadings(levels, spreads);
    reopen();
    s.writeTransmissionRates(QStringLiteral("60"), QStringLiteral("300"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fixture &f = fixture();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FrameDecoder decoder;
    for (const FrameDecoder::Result &frame : decoder.feed(bytes)) {
        if (!frame.ok)
            continue;
        if (frame.message.isEmpty() || frame.message.size() > Frame::MaxMessage)
            std::abort();
        FrameDecoder again;
        const auto back = again.feed(Frame::encode(frame.message));
        if (back.size() != 1 || !back[0].ok || back[0].message != frame.message)
            std::abort();
        readEverything(f, frame.message);
    }
    // The raw bytes as a reply too, so short and odd replies need no valid frame to be tried.
    if (!bytes.isEmpty())
        readEverything(f, bytes.left(255));
    return 0;
}
