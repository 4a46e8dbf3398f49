#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// Where the map's tiles come from: a web server, an MBTiles file, or nothing at all (the
// map then draws a grid). Tiles are addressed in the XYZ scheme of Web Mercator: zoom z,
// column x from the west, row y from the north. A request never blocks the caller: the tile
// arrives later through tileReady (possibly before requestTile returns, for a cached
// tile), or tileFailed says why there is none.
class TileSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TileSource() override;

    virtual void requestTile(int z, int x, int y) = 0;
    // The text the source's terms ask to be shown on the map; empty when none.
    virtual QString attribution() const = 0;
    virtual int minZoom() const { return 0; }
    virtual int maxZoom() const { return 19; }

signals:
    void tileReady(int z, int x, int y, const QImage &image);
    void tileFailed(int z, int x, int y, const QString &reason);
};
