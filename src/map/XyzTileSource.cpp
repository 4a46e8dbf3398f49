/*
 * Fetches Web Mercator tiles over HTTP from an address template, using one network access manager
 * with an optional size-capped disk cache. requestTile checks that the tile exists, skips URLs
 * already in flight, and serves a fresh cached copy when one is present. Otherwise it starts a
 * request tagged with the tile's z, x and y. finished reads those tags back and decodes the body
 * into tileReady; on any failure it tries a stale cached copy before emitting tileFailed.
 * m_pending, keyed by URL, links the two methods.
 */
#include "map/XyzTileSource.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace {

// These are the dynamic property names under which each reply carries its tile's coordinates to
// finished.
const char *const ZKey = "noctavoxTileZ";
const char *const XKey = "noctavoxTileX";
const char *const YKey = "noctavoxTileY";

} // namespace

XyzTileSource::XyzTileSource(const QString &urlTemplate, const QString &attribution,
                             const QString &cacheFolder, qint64 cacheBytes, QObject *parent)
    : TileSource(parent)
    , m_template(urlTemplate.trimmed())
    , m_attribution(attribution)
    , m_network(new QNetworkAccessManager(this))
{
    // mkpath also succeeds for a folder that already exists. When it fails, the source works
    // without a cache and serveFromCache always answers false.
    if (!cacheFolder.isEmpty() && QDir().mkpath(cacheFolder)) {
        m_cache = new QNetworkDiskCache(this);
        m_cache->setCacheDirectory(cacheFolder);
        m_cache->setMaximumCacheSize(cacheBytes);
        m_network->setCache(m_cache);
    }
    connect(m_network, &QNetworkAccessManager::finished, this, &XyzTileSource::finished);
}

XyzTileSource::~XyzTileSource()
{
    // Replies still under way are dropped without a word: nobody is left to hear of them.
    disconnect(m_network, nullptr, this, nullptr);
    for (QNetworkReply *reply : std::as_const(m_pending))
        reply->abort();
}

QString XyzTileSource::tileUrl(int z, int x, int y) const
{
    QString url = m_template;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    url.replace(QLatin1String("{s}"), QLatin1String("a"));
    return url;
}

QString XyzTileSource::templateProblem(const QString &urlTemplate)
{
    const QString t = urlTemplate.trimmed();
    if (!t.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !t.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QStringLiteral("the address is not http:// or https://");
    for (const char *key : {"{z}", "{x}", "{y}"})
        if (!t.contains(QLatin1String(key)))
            return QStringLiteral("the address lacks %1").arg(QLatin1String(key));
    // The braces become underscores so that QUrl parses the placeholders as ordinary characters,
    // for example "{s}.host" becoming "_s_.host".
    const QUrl url(QString(t).replace(QLatin1Char('{'), QLatin1Char('_')).replace(QLatin1Char('}'), QLatin1Char('_')));
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("the address is not a valid URL");
    return QString();
}

QByteArray XyzTileSource::userAgent()
{
    return QByteArrayLiteral("Noctavox/") + QByteArray::number(NOCTAVOX_VERSION_MAJOR) + '.'
        + QByteArray::number(NOCTAVOX_VERSION_MINOR) + '.' + QByteArray::number(NOCTAVOX_VERSION_PATCH)
        + QByteArrayLiteral(" (leak-noise logger surveys; Qt ") + QByteArray(qVersion()) + ')';
}

// A tile in the cache that is still fresh (or any, when staleToo) is delivered from the
// event loop without asking the server.
bool XyzTileSource::serveFromCache(int z, int x, int y, bool staleToo)
{
    if (!m_cache)
        return false;
    const QUrl url(tileUrl(z, x, y));
    const QNetworkCacheMetaData meta = m_cache->metaData(url);
    if (!meta.isValid())
        return false;
    // A cached tile with no expiration date counts as fresh.
    const QDateTime expires = meta.expirationDate();
    if (!staleToo && expires.isValid() && expires < QDateTime::currentDateTimeUtc())
        return false;
    // QNetworkDiskCache::data hands over a new device that the caller must delete, which
    // unique_ptr does on every return path.
    std::unique_ptr<QIODevice> data(m_cache->data(url));
    if (!data)
        return false;
    QImage image;
    if (!image.loadFromData(data->readAll()))
        return false;
    // The signal is queued, so the tile never arrives inside the caller's own call to requestTile.
    QMetaObject::invokeMethod(this, [this, z, x, y, image] { emit tileReady(z, x, y, image); },
                              Qt::QueuedConnection);
    return true;
}

void XyzTileSource::requestTile(int z, int x, int y)
{
    // n stays 0 outside zoom 0..30, so the shift is never done with too large a count. At z = 2, n
    // = 4, and x and y must lie in 0..3.
    const int n = z >= 0 && z < 31 ? 1 << z : 0;
    if (n == 0 || x < 0 || y < 0 || x >= n || y >= n) {
        QMetaObject::invokeMethod(this, [this, z, x, y] { emit tileFailed(z, x, y, QStringLiteral("no such tile")); },
                                  Qt::QueuedConnection);
        return;
    }
    const QString url = tileUrl(z, x, y);
    // A URL already in flight gets no second request; the tileReady or tileFailed of the one reply
    // answers both callers.
    if (m_pending.contains(url) || serveFromCache(z, x, y, false))
        return;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    // PreferNetwork asks the server even when a stale copy is cached, since the code above has
    // already ruled out a fresh one. The redirect policy follows redirects except those from https
    // to http.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply *reply = m_network->get(request);
    reply->setProperty(ZKey, z);
    reply->setProperty(XKey, x);
    reply->setProperty(YKey, y);
    m_pending.insert(url, reply);
}

void XyzTileSource::finished(QNetworkReply *reply)
{
    // The reply is deleted with deleteLater rather than delete, because it is still emitting
    // finished when this runs.
    reply->deleteLater();
    const int z = reply->property(ZKey).toInt();
    const int x = reply->property(XKey).toInt();
    const int y = reply->property(YKey).toInt();
    // The key is rebuilt from the stored coordinates. This gives the same URL as in requestTile
    // because m_template is set only in the constructor.
    m_pending.remove(tileUrl(z, x, y));
    // The status is 0 when no HTTP status was reported, and the checks below accept that as
    // success.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString reason;
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        reason = QStringLiteral("the server did not answer in time");
    else if (reply->error() != QNetworkReply::NoError)
        reason = reply->errorString();
    else if (status != 0 && status != 200)
        reason = QStringLiteral("the server answered %1").arg(status);
    if (reason.isEmpty()) {
        QImage image;
        if (image.loadFromData(reply->readAll())) {
            emit tileReady(z, x, y, image);
            return;
        }
        reason = QStringLiteral("the server sent no image");
    }
    // Offline, a tile seen before is better than none.
    if (!serveFromCache(z, x, y, true))
        emit tileFailed(z, x, y, reason);
}
