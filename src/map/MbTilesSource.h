#pragma once

#include "map/TileSource.h"

#include <QString>

// Tiles from an MBTiles file (an SQLite database of PNG or JPEG tiles), read through Qt
// SQL's SQLite driver without changing the file. MBTiles counts rows from the south, so
// row y of the map is tile_row 2^z - 1 - y of the file. Tiles are delivered from the event
// loop; a tile the file lacks ends in tileFailed.
class MbTilesSource : public TileSource
{
    Q_OBJECT
public:
    // Opens the file; isOpen() and errorText() tell whether it can serve tiles.
    // attribution: shown in place of the file's own when not empty.
    explicit MbTilesSource(const QString &path, const QString &attribution = QString(),
                           QObject *parent = nullptr);
    ~MbTilesSource() override;

    bool isOpen() const { return m_open; }
    QString errorText() const { return m_error; }

    void requestTile(int z, int x, int y) override;
    QString attribution() const override { return m_attribution; }
    int minZoom() const override { return m_minZoom; }
    int maxZoom() const override { return m_maxZoom; }
    // The metadata "bounds" (west, south, east, north in degrees), when the file gives them.
    bool bounds(double &west, double &south, double &east, double &north) const;

    // The image of a tile read at once, or a null image with reason set.
    QImage readTile(int z, int x, int y, QString *reason = nullptr) const;

private:
    QString m_connection;
    bool m_open = false;
    QString m_error;
    QString m_attribution;
    int m_minZoom = 0;
    int m_maxZoom = 19;
    bool m_hasBounds = false;
    double m_bounds[4] = {0, 0, 0, 0};
};
