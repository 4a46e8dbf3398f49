/*
 * Decides which logger updates need an access code, checks a typed code against the stored SHA-256
 * digest, and vets serial text before the read window sends it.
 */
#include "link/CowlAccess.h"

#include "core/SettingsStore.h"
#include "link/CowlSession.h"

#include <QCryptographicHash>

namespace CowlAccess {

bool needsAccessCode(const QString &distributor, int update)
{
    if (distributor == QLatin1String("Orrinto"))
        return update == SerialUpdate || update == ClockUpdate || update == RatesUpdate;
    return update == SerialUpdate;
}

QByteArray digest(const QString &code)
{
    return QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex();
}

bool codeMatches(const SettingsStore &store, const QString &code)
{
    // The stored digest is trimmed and lower-cased because toHex writes lowercase hex. A blank
    // setting refuses every code.
    const QByteArray stored = store.readString(QStringLiteral("CowlAccessCode"), QString()).trimmed().toLatin1().toLower();
    if (stored.isEmpty())
        return false;
    return digest(code) == stored;
}

SerialVerdict checkSerialText(const QString &text)
{
    if (text.size() % 2 != 0)
        return SerialVerdict::Ignore;
    bool ok = false;
    const int month = text.left(2).toInt(&ok);
    if (!ok || month < 1 || month > 12 || !CowlSession::serialFromText(text))
        return SerialVerdict::Refused;
    return SerialVerdict::Send;
}

QString firmwareText(int major, int minor)
{
    // Example: major 2 and minor 5 give "2.05". A minor of 150 carries over, so major 2 and minor
    // 150 give "3.50".
    return QString::number(double(minor) / 100.0 + major, 'f', 2);
}

} // namespace CowlAccess
