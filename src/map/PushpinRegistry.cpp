/*
 * Keeps the map window's pins in a vector of entries keyed by logger serial, with linear scans by
 * serial or by pin pointer behind every look-up and update. Each operation first finds its entry
 * through indexOfSerial, indexOfPin or entry, then reads or writes that one entry. When the entry
 * is not found, the operation returns false and leaves its outputs untouched.
 */
#include "map/PushpinRegistry.h"

bool PushpinRegistry::add(MapPin *pin, const QString &serial, const QString &locationNumber,
                          const QString &levelAndSpread)
{
    // Only the serial is checked for duplicates, so the same pin pointer, or a null one, can be
    // added under several serials.
    if (indexOfSerial(serial) >= 0)
        return false;
    m_entries.push_back({pin, serial, locationNumber, levelAndSpread});
    return true;
}

bool PushpinRegistry::remove(const QString &serial)
{
    const int i = indexOfSerial(serial);
    if (i < 0)
        return false;
    // Entries after i move down one place, so an index taken before the removal may now name
    // another entry or lie past the end.
    m_entries.erase(m_entries.begin() + i);
    return true;
}

bool PushpinRegistry::getDetailsBySerialNo(MapPin *&pin, const QString &serial,
                                           QString &locationNumber, QString &levelAndSpread) const
{
    // entry turns the -1 of a missing serial into null, so one check covers both the not-found
    // case and the out-of-range case.
    const PushpinEntry *e = entry(indexOfSerial(serial));
    if (!e)
        return false;
    pin = e->pin;
    locationNumber = e->locationNumber;
    levelAndSpread = e->levelAndSpread;
    return true;
}

bool PushpinRegistry::getDetailsByPushpinObjRef(const MapPin *pin, QString &serial,
                                                QString &locationNumber, QString &levelAndSpread) const
{
    const PushpinEntry *e = entry(indexOfPin(pin));
    if (!e)
        return false;
    serial = e->serial;
    locationNumber = e->locationNumber;
    levelAndSpread = e->levelAndSpread;
    return true;
}

bool PushpinRegistry::getPushpinDetailsByIndex(int index, MapPin *&pin, QString &serial,
                                               QString *errorText) const
{
    const PushpinEntry *e = entry(index);
    if (!e) {
        if (errorText)
            *errorText = QStringLiteral("In \"GetDetailsByIndex\" index > numRecs.");
        return false;
    }
    pin = e->pin;
    serial = e->serial;
    return true;
}

bool PushpinRegistry::updateLocNumForSerial(const QString &serial, const QString &locationNumber)
{
    const int i = indexOfSerial(serial);
    if (i < 0)
        return false;
    m_entries[size_t(i)].locationNumber = locationNumber;
    return true;
}

bool PushpinRegistry::updateSerialNumber(const QString &oldSerial, const QString &newSerial)
{
    const int i = indexOfSerial(oldSerial);
    if (i < 0)
        return false;
    m_entries[size_t(i)].serial = newSerial;
    return true;
}

bool PushpinRegistry::updateLevelAndSpreadForSerial(const QString &serial, const QString &levelAndSpread)
{
    const int i = indexOfSerial(serial);
    if (i < 0)
        return false;
    m_entries[size_t(i)].levelAndSpread = levelAndSpread;
    return true;
}

const PushpinEntry *PushpinRegistry::entry(int index) const
{
    // The cast to size_t is done only after index is known not to be negative.
    if (index < 0 || size_t(index) >= m_entries.size())
        return nullptr;
    return &m_entries[size_t(index)];
}

int PushpinRegistry::indexOfSerial(const QString &serial) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].serial == serial)
            return int(i);
    return -1;
}

int PushpinRegistry::indexOfPin(const MapPin *pin) const
{
    if (!pin)
        return -1; // no pin is not a pin the registry holds
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].pin == pin)
            return int(i);
    return -1;
}

QString levelAndSpreadText(int level, int spread)
{
    // Negative numbers keep their sign: level -3 and spread 12 give "L-3,S12".
    return QLatin1Char('L') + QString::number(level) + QLatin1String(",S") + QString::number(spread);
}
