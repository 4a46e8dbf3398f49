#pragma once

#include <QString>
#include <vector>

// The map component's pin. The registry only keeps and compares the pointer, never follows
// it, so the logic needs no definition of the pin (the map's windows define it).
class MapPin;

// One pin the map window has placed, tied to its logger.
struct PushpinEntry
{
    MapPin *pin = nullptr;
    QString serial;         // 8 digits with leading zeros; the key
    QString locationNumber; // the logger's grid reference in its stored form, for labels
    QString levelAndSpread; // "L25,S3": level and spread of the newest reading
};

// The map window's list of the pins it has placed, in order of addition, indexed from 0.
// Serials are compared exactly (case-sensitive text), pins by identity; look-ups scan from
// index 0 and the first match wins. Nothing here shows a message: a missing entry or an
// index outside the list is answered with false and the outputs are left as they were.
class PushpinRegistry
{
public:
    // Appends an entry; false, changing nothing, when the serial is already present.
    bool add(MapPin *pin, const QString &serial, const QString &locationNumber,
             const QString &levelAndSpread);
    // Removes the first entry with the serial (later entries move down one place); the pin
    // itself stays on the map for the caller to delete. False when there is none.
    bool remove(const QString &serial);

    bool getDetailsBySerialNo(MapPin *&pin, const QString &serial, QString &locationNumber,
                              QString &levelAndSpread) const;
    bool getDetailsByPushpinObjRef(const MapPin *pin, QString &serial, QString &locationNumber,
                                   QString &levelAndSpread) const;
    // Entry index (0-based). False, with the outputs untouched and errorText (when given)
    // set to the reason, for an index outside 0..recordCount() - 1.
    bool getPushpinDetailsByIndex(int index, MapPin *&pin, QString &serial,
                                  QString *errorText = nullptr) const;

    bool updateLocNumForSerial(const QString &serial, const QString &locationNumber);
    // Renames the first entry with oldSerial; it does not check that newSerial is free, so
    // two entries may then share it (look-ups find the lower index).
    bool updateSerialNumber(const QString &oldSerial, const QString &newSerial);
    // The level-and-spread text of the first entry with the serial, for a label brought up
    // to date after its logger's readings were edited.
    bool updateLevelAndSpreadForSerial(const QString &serial, const QString &levelAndSpread);

    int recordCount() const { return int(m_entries.size()); }
    // Forgets every pin; the pins themselves are the map's.
    void reset() { m_entries.clear(); }

    // The entry at index, or null outside 0..recordCount() - 1; the index of the first
    // entry with the serial or pin, or -1.
    const PushpinEntry *entry(int index) const;
    int indexOfSerial(const QString &serial) const;
    int indexOfPin(const MapPin *pin) const;

private:
    std::vector<PushpinEntry> m_entries;
};

// The level-and-spread text of a reading: "L" + level + ",S" + spread ("L25,S3").
QString levelAndSpreadText(int level, int spread);
