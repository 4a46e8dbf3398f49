#pragma once

#include <QString>

struct LoggerRecord;

// What the map window writes on its pins.

// The decimal digits of a location number, read as a number: "AB 0042" gives "42", no
// digits give "0".
QString locationNumberLabel(const QString &locationNumber);

// A pin counts as a leak when level - spread is 16 or more.
inline bool leakOnMap(int levelMinusSpread) { return levelMinusSpread >= 16; }

// The pin labels: level and spread alone, or after the serial or the location number.
enum class PinLabelOption { LevelSpread, SerialNo, LocNum };
PinLabelOption pinLabelOptionFromSetting(const QString &value);
QString pinLabelSetting(PinLabelOption option);
QString pinLabel(PinLabelOption option, const QString &serial, const QString &locationNumber,
                 const QString &levelSpread);

// What a pin's note holds, in this order, one line each.
struct PinDetails
{
    bool serial = false;
    bool locationNumber = false;
    bool address1 = false;
    bool address2 = false;
    bool additionalInfo = false;
    bool any() const { return serial || locationNumber || address1 || address2 || additionalInfo; }
};
QString pinNote(const LoggerRecord &record, const PinDetails &details);
