#pragma once

#include "map/TileSource.h"

#include <QHash>
#include <QString>

class QNetworkAccessManager;
class QNetworkDiskCache;
class QNetworkReply;

// Tiles from a web server whose address is a template with {z}, {x} and {y} (and
// optionally {s}, taken as "a"), for example "https://tile.example.org/{z}/{x}/{y}.png".
// Fetched tiles are kept in a size-capped disk cache, and a tile found there fresh is
// served without asking the server; a stale one is served when the server cannot be
// reached. Requests are answered from the event loop; a request the server leaves
// unanswered ends with tileFailed after the time-out.
class XyzTileSource : public TileSource
{
    Q_OBJECT
public:
    static constexpr qint64 DefaultCacheBytes = 200LL * 1024 * 1024;
    static constexpr int DefaultTimeoutMs = 15000;

    // cacheFolder: where the tiles are kept (made when missing); empty for no disk cache.
    XyzTileSource(const QString &urlTemplate, const QString &attribution,
                  const QString &cacheFolder, qint64 cacheBytes = DefaultCacheBytes,
                  QObject *parent = nullptr);
    ~XyzTileSource() override;

    void requestTile(int z, int x, int y) override;
    QString attribution() const override { return m_attribution; }

    // How long a request may go without progress before it fails.
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    // The address of a tile.
    QString tileUrl(int z, int x, int y) const;
    // Why a template cannot serve tiles, or "" when it can.
    static QString templateProblem(const QString &urlTemplate);
    // "Noctavox/6.3.0 (+leak-noise logger surveys)": what the server is told the program is.
    static QByteArray userAgent();

private:
    void finished(QNetworkReply *reply);
    bool serveFromCache(int z, int x, int y, bool staleToo);

    QString m_template;
    QString m_attribution;
    int m_timeoutMs = DefaultTimeoutMs;
    QNetworkAccessManager *m_network;
    QNetworkDiskCache *m_cache = nullptr;
    QHash<QString, QNetworkReply *> m_pending; // by URL: a tile asked for twice is fetched once
};
