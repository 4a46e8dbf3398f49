/*
 * Reads numbers as survey files and input boxes do, formats serials, and checks the fields of a
 * reading and the state of a file. Every number check goes through leadingNumber, which never
 * fails and gives the number a text starts with, so each check adds its own position and range
 * tests.
 */
#include "data/FieldChecks.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

double leadingNumber(QStringView text)
{
    double value = 0;
    bool negative = false;
    bool signSeen = false;
    bool digitsSeen = false;
    bool fraction = false;
    double scale = 0.1;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Blanks are skipped anywhere, even between digits: "1 2" reads as 12.
        if (u == u' ' || u == u'\t' || u == u'\n' || u == u'\r')
            continue;
        if (u >= u'0' && u <= u'9') {
            digitsSeen = true;
            if (fraction) {
                value += (u - u'0') * scale;
                scale /= 10;
            } else {
                value = value * 10 + (u - u'0');
            }
        } else if ((u == u'-' || u == u'+') && !signSeen && !digitsSeen && !fraction) {
            signSeen = true;
            negative = u == u'-';
        } else if (u == u'.' && !fraction) {
            fraction = true;
        } else {
            // The first other character ends the number; a text that starts with one gives 0.
            break;
        }
    }
    return negative ? -value : value;
}

qint64 leadingInteger(QStringView text)
{
    // A number past what 64 bits hold (or a run of digits too long for a double) is held at
    // the limit, which every caller's range check then refuses.
    constexpr double limit = 9.2e18;
    const double n = std::nearbyint(leadingNumber(text));
    if (!(n < limit))
        return std::numeric_limits<qint64>::max();
    if (!(n > -limit))
        return std::numeric_limits<qint64>::min();
    return qint64(n);
}

QString formatSerial(qint32 serial)
{
    return QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool isReadOnlyFile(const QString &path)
{
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return QFileInfo::exists(path) && (QFile::permissions(path) & writeBits) == 0;
}

bool isValidSerial(qint32 serial)
{
    // With the first-two-digits test below, valid serials run from 1000000 to 12999999.
    if (serial < 0 || serial > 16777215)
        return false;
    const int firstTwo = serial / 1000000; // the first two of eight digits
    return firstTwo >= 1 && firstTwo <= 12;
}

bool isValidLevel(const QString &text)
{
    if (text.isEmpty())
        return true;
    for (const QChar c : text) {
        // Only digits and spaces pass, so signs and points fail; "9 9" reads as 99 and passes.
        if (c != u' ' && !(c >= u'0' && c <= u'9'))
            return false;
    }
    const double v = leadingNumber(text);
    return v >= 0 && v <= 99;
}

namespace {

// 1-based position of the first `what` at or after 1-based `from`, 0 when there is none.
int position(const QString &text, QChar what, int from = 1)
{
    return int(text.indexOf(what, from - 1)) + 1;
}

bool inRange(QStringView text, double low, double high)
{
    const double v = leadingNumber(text);
    return v >= low && v <= high;
}

} // namespace

bool isValidDate(const QString &text)
{
    if (text.isEmpty())
        return true;
    // Needs yyyy/mm/dd: slashes at positions 5 and 8, length 10, a year of at least 1970, a month
    // of 1..12 and a day of 1..31 with no check against the month, so "2001/02/31" passes.
    return position(text, u'/') == 5 && leadingNumber(QStringView(text).left(4)) >= 1970
        && position(text, u'/', 6) == 8 && inRange(QStringView(text).mid(5, 2), 1, 12)
        && text.size() == 10 && inRange(QStringView(text).right(2), 1, 31);
}

bool isValidTime(const QString &text)
{
    if (text.isEmpty())
        return true;
    // Needs hh:mm:ss: colons at positions 3 and 6, length 8 and hours up to 24, so "24:59:59"
    // passes.
    return position(text, u':') == 3 && inRange(QStringView(text).left(2), 0, 24)
        && position(text, u':', 4) == 6 && inRange(QStringView(text).mid(3, 2), 0, 59)
        && text.size() == 8 && inRange(QStringView(text).right(2), 0, 59);
}

qint32 typedNumber(const QString &text)
{
    const qint64 n = leadingInteger(QStringView(text).trimmed());
    // A value out of 32-bit range, such as the held limit, becomes 0 rather than being cut.
    return (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()) ? 0 : qint32(n);
}

qint32 serialFromText(const QString &text)
{
    const qint64 n = leadingInteger(QStringView(text).trimmed());
    // Negative serials also give 0.
    return (n < 0 || n > 2147483647) ? 0 : qint32(n);
}
