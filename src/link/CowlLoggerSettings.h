#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class CowlSession;

// What the logger read window shows: the logger's settings and state, read once.
struct CowlLoggerSettings
{
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    QString serial;
    QDateTime clock;
    qint32 leakRate = 0;
    qint32 noLeakRate = 0;
    std::array<bool, 7> loggingDays{};
    QDateTime lastReset;
    QString leakStatus;
    std::optional<float> batteryVolts; // none for a battery byte of 255
};

// The reads in the window's order, each only after the previous one succeeded; false at the
// first failure. stop is asked between reads: true ends the reading (the window went).
bool readLoggerSettings(CowlSession &session, CowlLoggerSettings &out, const std::function<bool()> &stop = {});
