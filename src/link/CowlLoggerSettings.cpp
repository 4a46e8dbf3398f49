/*
 * Reads a logger's settings through one session in a fixed order, filling a single struct. The
 * first failed read, or a stop request, ends the pass with false and leaves the later fields as
 * they were.
 */
#include "link/CowlLoggerSettings.h"

#include "link/CowlSession.h"

bool readLoggerSettings(CowlSession &s, CowlLoggerSettings &out, const std::function<bool()> &stop)
{
    const std::function<bool()> steps[] = {
        [&] { return s.readVersion(out.firmwareMajor, out.firmwareMinor); },
        [&] { return s.readSerialNumber(out.serial); },
        [&] { return s.readLoggerClock(out.clock); },
        [&] { return s.readTransmissionRates(out.leakRate, out.noLeakRate); },
        [&] { return s.readLoggingDays(out.loggingDays); },
        [&] { return s.readLastResetTime(out.lastReset); },
        [&] { return s.readLeakStatus(out.leakStatus); },
        [&] { return s.readBatteryVoltage(out.batteryVolts); },
    };
    for (const auto &step : steps) {
        // stop may be empty; when it is set, it is asked before every read, including the first.
        if (stop && stop())
            return false;
        if (!step())
            return false;
    }
    return true;
}
