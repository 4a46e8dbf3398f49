/*
 * Builds the texts the map puts on its pins. The label comes from a serial, a location number and
 * a level-and-spread text, chosen by a stored option, and the note is built line by line from a
 * logger record.
 */
#include "map/PinTexts.h"

#include "core/LoggerRecord.h"
#include "data/FieldChecks.h"

#include <QStringList>

QString locationNumberLabel(const QString &locationNumber)
{
    QString digits;
    for (QChar c : locationNumber) {
        // Only ASCII digits count, so digits of other scripts that isDigit accepts are dropped:
        // "X-007-1" gives "0071", and the loop below then makes it "71".
        if (c.isDigit() && c.unicode() < 128)
            digits += c;
    }
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    return digits.isEmpty() ? QStringLiteral("0") : digits;
}

PinLabelOption pinLabelOptionFromSetting(const QString &value)
{
    if (value == QLatin1String("L+S"))
        return PinLabelOption::LevelSpread;
    if (value == QLatin1String("L+S&LocNum"))
        return PinLabelOption::LocNum;
    // Any other text, the empty one included, gives SerialNo. That is also how the "L+S&SerialNo"
    // written by pinLabelSetting reads back.
    return PinLabelOption::SerialNo;
}

QString pinLabelSetting(PinLabelOption option)
{
    switch (option) {
    case PinLabelOption::LevelSpread: return QStringLiteral("L+S");
    case PinLabelOption::LocNum: return QStringLiteral("L+S&LocNum");
    case PinLabelOption::SerialNo: break;
    }
    return QStringLiteral("L+S&SerialNo");
}

QString pinLabel(PinLabelOption option, const QString &serial, const QString &locationNumber,
                 const QString &levelSpread)
{
    switch (option) {
    case PinLabelOption::LevelSpread: return levelSpread;
    case PinLabelOption::SerialNo: return serial + u' ' + levelSpread;
    case PinLabelOption::LocNum: return locationNumberLabel(locationNumber) + u' ' + levelSpread;
    }
    return levelSpread;
}

QString pinNote(const LoggerRecord &record, const PinDetails &details)
{
    // A chosen field that is empty still gives an empty line, and a note with no fields chosen is
    // empty.
    QStringList lines;
    if (details.serial)
        lines << formatSerial(record.serial);
    if (details.locationNumber)
        lines << record.gridRef;
    if (details.address1)
        lines << record.comment1;
    if (details.address2)
        lines << record.comment2;
    if (details.additionalInfo)
        lines << record.userComments;
    return lines.join(u'\n');
}
