#pragma once

#include <QByteArray>
#include <QString>

class SettingsStore;

// Who may change what on a logger, and which values the read window sends at all.
namespace CowlAccess {

// The read window's Update buttons, by their old indices.
enum Update { SerialUpdate = 0, ClockUpdate = 1, RatesUpdate = 2, DaysUpdate = 4 };

// Orrinto's loggers guard the serial, the clock and the rates; everyone else's only the serial.
bool needsAccessCode(const QString &distributor, int update);

// The hex SHA-256 digest of a code's UTF-8 bytes: what setting CowlAccessCode holds, so the
// code itself is never stored.
QByteArray digest(const QString &code);

// Whether code is the one whose digest is stored. With no digest stored no code opens the
// guarded updates: an empty setting must not let every code through.
bool codeMatches(const SettingsStore &store, const QString &code);

enum class SerialVerdict {
    Ignore,    // an odd number of characters: nothing happens
    Refused,   // not digits, more than 24 bits, or the first two digits not a month
    Send,
};
SerialVerdict checkSerialText(const QString &text);

// A firmware version as "0.00": minor / 100 + major.
QString firmwareText(int major, int minor);

} // namespace CowlAccess
