/*
 * Serves map tiles from an MBTiles SQLite file, opened read-only through a Qt SQL connection that
 * belongs to this instance alone. The constructor checks the file, probes the tiles table and
 * reads the zoom range, bounds and attribution from the metadata. On any failure it leaves isOpen
 * false with an error text. readTile runs one prepared query per tile and decodes the blob.
 * requestTile queues readTile on the event loop and emits its result, and the destructor closes
 * and removes the connection.
 */
#include "map/MbTilesSource.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Each instance needs its own connection name, because addDatabase with a name already in use
// replaces that connection. The atomic counter keeps the names distinct even when sources are made
// on several threads.
QString nextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("noctavox-mbtiles-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

MbTilesSource::MbTilesSource(const QString &path, const QString &attribution, QObject *parent)
    : TileSource(parent)
    , m_connection(nextConnectionName())
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        // On this and the later early returns m_open stays false, so readTile answers every
        // request with m_error.
        m_error = info.exists() ? QStringLiteral("not a file") : QStringLiteral("no such file");
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        m_error = QStringLiteral("the SQLite driver of Qt SQL is not installed");
        return;
    }
    db.setDatabaseName(info.absoluteFilePath());
    // Read-only: the map never changes the file, and a file it may not write still opens.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return;
    }
    QSqlQuery probe(db);
    // This only checks that a tiles table with these columns can be read. An empty table still
    // passes, and each of its tiles then ends in "the file holds no such tile".
    if (!probe.exec(QStringLiteral("SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles LIMIT 1"))) {
        const QString why = probe.lastError().text();
        m_error = QStringLiteral("not an MBTiles file (%1)").arg(why.isEmpty() ? QStringLiteral("no tiles table") : why);
        return;
    }
    QString fileAttribution;
    QSqlQuery meta(db);
    // Index 0 is for minzoom and index 1 for maxzoom. Each records whether the metadata gave a
    // usable value, so the table scan below fills only the missing one.
    bool zoomsGiven[2] = {false, false};
    if (meta.exec(QStringLiteral("SELECT name, value FROM metadata"))) {
        while (meta.next()) {
            const QString name = meta.value(0).toString();
            const QString value = meta.value(1).toString();
            bool ok = false;
            if (name == QLatin1String("attribution")) {
                fileAttribution = value;
            } else if (name == QLatin1String("minzoom")) {
                const int z = value.toInt(&ok);
                if (ok && z >= 0 && z <= 30) {
                    m_minZoom = z;
                    zoomsGiven[0] = true;
                }
            } else if (name == QLatin1String("maxzoom")) {
                const int z = value.toInt(&ok);
                if (ok && z >= 0 && z <= 30) {
                    m_maxZoom = z;
                    zoomsGiven[1] = true;
                }
            } else if (name == QLatin1String("bounds")) {
                const QStringList parts = value.split(QLatin1Char(','));
                // A list that does not have four parts is ignored. With four parts, one unreadable
                // number leaves m_hasBounds false even though the other numbers were stored.
                if (parts.size() == 4) {
                    bool all = true;
                    for (int i = 0; i < 4; ++i) {
                        m_bounds[i] = parts[i].trimmed().toDouble(&ok);
                        all = all && ok;
                    }
                    m_hasBounds = all;
                }
            }
        }
    }
    // Without the metadata the tiles themselves tell which zooms the file holds.
    if (!zoomsGiven[0] || !zoomsGiven[1]) {
        QSqlQuery range(db);
        // On an empty tiles table MIN and MAX are NULL, so the defaults 0 and 19 stay.
        if (range.exec(QStringLiteral("SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles")) && range.next()
            && !range.value(0).isNull()) {
            if (!zoomsGiven[0])
                m_minZoom = range.value(0).toInt();
            if (!zoomsGiven[1])
                m_maxZoom = range.value(1).toInt();
        }
    }
    // The limits can cross when they come from different places: maxzoom 5 in the metadata with
    // tiles starting at zoom 8 gives 8..5, which is swapped here to 5..8.
    if (m_minZoom > m_maxZoom)
        std::swap(m_minZoom, m_maxZoom);
    m_attribution = attribution.isEmpty() ? fileAttribution : attribution;
    m_open = true;
}

MbTilesSource::~MbTilesSource()
{
    {
        // The handle lives in its own scope so that it is gone before removeDatabase, which
        // otherwise reports the connection as still in use. The false argument asks database not
        // to open the connection.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool MbTilesSource::bounds(double &west, double &south, double &east, double &north) const
{
    if (!m_hasBounds)
        return false;
    west = m_bounds[0];
    south = m_bounds[1];
    east = m_bounds[2];
    north = m_bounds[3];
    return true;
}

QImage MbTilesSource::readTile(int z, int x, int y, QString *reason) const
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return QImage();
    };
    if (!m_open)
        return fail(m_error);
    // The range check keeps 1 << z defined and rejects columns or rows beyond the 2^z by 2^z grid,
    // for example x = 4 at z = 2.
    if (z < 0 || z > 30 || x < 0 || y < 0 || x >= (1 << z) || y >= (1 << z))
        return fail(QStringLiteral("no such tile"));
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(QStringLiteral(
        "SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?"));
    query.addBindValue(z);
    query.addBindValue(x);
    // At z = 3, map row 1 is file row 8 - 1 - 1 = 6.
    query.addBindValue((1 << z) - 1 - y); // rows count from the south in the file
    if (!query.exec())
        return fail(query.lastError().text());
    if (!query.next())
        return fail(QStringLiteral("the file holds no such tile"));
    QImage image;
    if (!image.loadFromData(query.value(0).toByteArray()))
        return fail(QStringLiteral("the tile is not an image"));
    return image;
}

void MbTilesSource::requestTile(int z, int x, int y)
{
    // Answered from the event loop, as a network source would be, so a caller never meets
    // its own request's answer halfway through asking.
    QMetaObject::invokeMethod(this, [this, z, x, y] {
        // This runs only while the source still exists, because invokeMethod was given the source
        // as its context object.
        QString reason;
        const QImage image = readTile(z, x, y, &reason);
        if (image.isNull())
            emit tileFailed(z, x, y, reason);
        else
            emit tileReady(z, x, y, image);
    }, Qt::QueuedConnection);
}
