/*
 * Tests the two tile sources and the factory that picks one from the map settings. MbTilesSource
 * reads tiles from an SQLite file that writeMbTiles fills with a known colour per tile.
 * XyzTileSource fetches tiles over HTTP from the noctavox-tile-server program that StandIn runs,
 * and keeps them in a cache directory. Every request goes through answerOf, which asks for one
 * tile and runs an event loop until tileReady or tileFailed arrives or Patience runs out. The
 * request lines the server logs let the tests count which tiles actually went over the network.
 */
#include "TestContext.h"
#include "core/SettingsStore.h"
#include "map/MbTilesSource.h"
#include "map/TileSourceFactory.h"
#include "map/XyzTileSource.h"

#include <QBuffer>
#include <QEventLoop>
#include <QTimer>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Long enough for any machine; the tests never depend on how fast an answer comes.
constexpr int Patience = 30000;

// Encodes a 256 by 256 image of one colour as PNG bytes. This is the payload of each tile row, and
// sampling the centre pixel later tells which tile came back.
QByteArray png(const QColor &colour)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The colour of tile x, y (in the map's rows, counted from the north).
QColor tileColour(int x, int y) { return QColor(40 + 60 * x, 40 + 60 * y, 200); }

// An MBTiles file holding zoom 2 (rows stored counted from the south, as the format has
// them), one tile that is no image, and the metadata.
QString writeMbTiles(const QString &path, bool withMetadata = true)
{
    {
        // The connection has its own name and lives in an inner block, so every QSqlDatabase and
        // QSqlQuery using it is gone before removeDatabase drops the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-writer");
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)"));
        EXPECT_TRUE(q.exec("CREATE TABLE metadata (name TEXT, value TEXT)"));
        if (withMetadata) {
            EXPECT_TRUE(q.exec("INSERT INTO metadata VALUES ('attribution', 'Test tiles'), ('minzoom', '2'), "
                               "('maxzoom', '3'), ('bounds', '-1.5,50.25,0.5,52.75'), ('format', 'png')"));
        }
        // One prepared statement is reused; each exec takes the four values bound since the
        // previous exec.
        q.prepare("INSERT INTO tiles VALUES (?, ?, ?, ?)");
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 4; ++y) {
                q.addBindValue(2);
                q.addBindValue(x);
                // The stored row is flipped. For example, tile x = 1, y = 0 is written with
                // tile_row 3, so the source must turn the row back for the colour check to pass.
                q.addBindValue(3 - y);
                q.addBindValue(png(tileColour(x, y)));
                EXPECT_TRUE(q.exec());
            }
        }
        // Adds a zoom 3 tile at column 0, row 0 whose bytes decode as no image. It exists but must
        // fail, and without metadata it also makes 3 the highest zoom present.
        q.addBindValue(3);
        q.addBindValue(0);
        q.addBindValue(0);
        q.addBindValue(QByteArray("\x1f\x8b not a picture"));
        EXPECT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("test-writer");
    return path;
}

// The stand-in tile server as a process of its own, with the lines it has logged.
class StandIn
{
public:
    // Starts the server program with args and reads its first output line, the URL template it
    // serves. The empty loop waits until a whole line is readable or a wait times out.
    explicit StandIn(const QStringList &args = {})
    {
        m_process.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-tile-server"), args);
        EXPECT_TRUE(m_process.waitForStarted(Patience));
        while (!m_process.canReadLine() && m_process.waitForReadyRead(Patience)) {
        }
        urlTemplate = QString::fromUtf8(m_process.readLine()).trimmed();
        EXPECT_TRUE(urlTemplate.startsWith("http://127.0.0.1:")) << urlTemplate.toStdString();
    }
    // Killing the process on scope exit means a failed assertion does not leave the server
    // running.
    ~StandIn()
    {
        m_process.kill();
        m_process.waitForFinished(Patience);
    }

    // The requests logged so far: "GET /z/x/y.png USER-AGENT".
    QStringList requests()
    {
        m_process.waitForReadyRead(100); // takes what has arrived; the callers wait on the source
        // Output is appended to m_log because readAllStandardOutput hands each byte over only
        // once. Splitting the whole log each time gives every line seen so far.
        m_log += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_log.split('\n', Qt::SkipEmptyParts);
    }
    // The requests once count of them have been logged.
    QStringList requestsWhenThere(int count)
    {
        QStringList list = requests();
        // Keeps waiting while lines are missing. If the server stays silent for Patience it
        // returns what it has, so the caller's size check shows the shortfall.
        while (list.size() < count && m_process.waitForReadyRead(Patience))
            list = requests();
        return list;
    }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(Patience);
    }

    QString urlTemplate;

private:
    QProcess m_process;
    QString m_log;
};

// Waits for the source's answer to one request: the image, or a null image and the reason.
struct Answer
{
    QImage image;
    QString reason;
};

Answer answerOf(TileSource &source, int z, int x, int y)
{
    // Both spies are attached before requestTile, so an answer is recorded whichever signal comes.
    // A Patience timeout ends the loop with neither signal and is reported as "no answer".
    QSignalSpy ready(&source, &TileSource::tileReady);
    QSignalSpy failed(&source, &TileSource::tileFailed);
    QEventLoop loop;
    QObject::connect(&source, &TileSource::tileReady, &loop, &QEventLoop::quit);
    QObject::connect(&source, &TileSource::tileFailed, &loop, &QEventLoop::quit);
    QTimer::singleShot(Patience, &loop, &QEventLoop::quit);
    source.requestTile(z, x, y);
    // Nothing comes back while the request is being made: the caller is never held up.
    EXPECT_EQ(ready.count() + failed.count(), 0);
    loop.exec();
    if (!ready.isEmpty()) {
        // The first tileReady must carry the requested z, x and y, with the image as its fourth
        // argument; tileFailed carries its reason in the same place.
        EXPECT_EQ(ready[0][0].toInt(), z);
        EXPECT_EQ(ready[0][1].toInt(), x);
        EXPECT_EQ(ready[0][2].toInt(), y);
        return {ready[0][3].value<QImage>(), QString()};
    }
    if (!failed.isEmpty())
        return {QImage(), failed[0][3].toString()};
    return {QImage(), "no answer"};
}

} // namespace

TEST(MbTilesSource, TilesThatDifferByRowLandInPlace)
{
    QTemporaryDir dir;
    MbTilesSource source(writeMbTiles(dir.filePath("map.mbtiles")));
    ASSERT_TRUE(source.isOpen()) << source.errorText().toStdString();
    for (int y = 0; y < 4; ++y) {
        // Columns 0 and 3 on every row at zoom 2 are checked against tileColour. A source that did
        // not flip rows would return the colour of row 3 - y instead.
        for (int x : {0, 3}) {
            const Answer a = answerOf(source, 2, x, y);
            ASSERT_FALSE(a.image.isNull()) << x << "," << y << ": " << a.reason.toStdString();
            EXPECT_EQ(a.image.pixelColor(128, 128), tileColour(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(source.attribution(), "Test tiles");
    EXPECT_EQ(source.minZoom(), 2);
    EXPECT_EQ(source.maxZoom(), 3);
    double w, s, e, n;
    // bounds gives the metadata's four numbers as west, south, east and north.
    ASSERT_TRUE(source.bounds(w, s, e, n));
    EXPECT_DOUBLE_EQ(w, -1.5);
    EXPECT_DOUBLE_EQ(n, 52.75);
}

TEST(MbTilesSource, MissingAndBrokenTilesFailWithAReason)
{
    QTemporaryDir dir;
    MbTilesSource source(writeMbTiles(dir.filePath("map.mbtiles"), false), "Given attribution");
    ASSERT_TRUE(source.isOpen());
    EXPECT_EQ(source.attribution(), "Given attribution");
    // Without metadata the zooms come from the tiles.
    EXPECT_EQ(source.minZoom(), 2);
    EXPECT_EQ(source.maxZoom(), 3);
    // With rows flipped, (3, 0, 7) is the stored row 0, which holds the undecodable tile. (3, 5,
    // 5) is absent, column 4 lies outside zoom 2's four columns, and zooms -1 and 40 are out of
    // range.
    for (auto [z, x, y] : {std::tuple{3, 0, 7}, {3, 5, 5}, {2, 4, 0}, {-1, 0, 0}, {40, 0, 0}}) {
        const Answer a = answerOf(source, z, x, y);
        EXPECT_TRUE(a.image.isNull()) << z << "/" << x << "/" << y;
        EXPECT_FALSE(a.reason.isEmpty());
    }
}

TEST(MbTilesSource, AFileThatIsNoMbTilesIsRefusedWithoutBeingChanged)
{
    QTemporaryDir dir;
    TestContext tc;
    const QString text = tc.writeFile("notes.mbtiles", "just some text, not a database at all");
    const QString empty = tc.writeFile("empty.mbtiles", "");
    // Plain text, an empty file, a missing path and a directory must each leave isOpen false with
    // a reason. A request to such a source still ends in an answer.
    for (const QString &path : {text, empty, dir.filePath("missing.mbtiles"), dir.path()}) {
        MbTilesSource source(path);
        EXPECT_FALSE(source.isOpen()) << path.toStdString();
        EXPECT_FALSE(source.errorText().isEmpty());
        const Answer a = answerOf(source, 0, 0, 0);
        EXPECT_TRUE(a.image.isNull());
    }
    // Reading the files back shows that the failed opens left their contents unchanged.
    EXPECT_EQ(tc.readFile("notes.mbtiles"), "just some text, not a database at all");
    EXPECT_EQ(tc.readFile("empty.mbtiles"), "");
}

TEST(XyzTileSource, FetchesFromTheServerAndRedrawsFromTheCacheWithoutARequest)
{
    // The first source is destroyed when its block ends, so the second source can find tile 3/1/2
    // only in the cache directory.
    StandIn server;
    QTemporaryDir cache;
    {
        XyzTileSource source(server.urlTemplate, "Stand-in tiles", cache.path());
        EXPECT_EQ(source.attribution(), "Stand-in tiles");
        const Answer first = answerOf(source, 3, 1, 2);
        ASSERT_FALSE(first.image.isNull()) << first.reason.toStdString();
        EXPECT_EQ(first.image.size(), QSize(256, 256));
        // Asked again, the same source serves it from its cache.
        EXPECT_FALSE(answerOf(source, 3, 1, 2).image.isNull());
    }
    // So does a new source over the same cache (the map opened again).
    XyzTileSource again(server.urlTemplate, "Stand-in tiles", cache.path());
    EXPECT_FALSE(answerOf(again, 3, 1, 2).image.isNull());
    // A tile not seen before goes to the server; once it is logged, every earlier request
    // has been logged too.
    EXPECT_FALSE(answerOf(again, 3, 2, 2).image.isNull());
    // Exactly two requests are logged, so both repeats of 3/1/2 came from the cache. Each line is
    // the method, the path and the user agent.
    const QStringList log = server.requestsWhenThere(2);
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("GET /3/1/2.png Noctavox/")) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith("GET /3/2/2.png Noctavox/")) << log[1].toStdString();
}

TEST(XyzTileSource, AFailingServerEndsInTileFailed)
{
    // With "--fail 503" the source must still answer, through tileFailed with a reason.
    StandIn server({"--fail", "503"});
    XyzTileSource source(server.urlTemplate, QString(), QString());
    const Answer a = answerOf(source, 1, 0, 0);
    EXPECT_TRUE(a.image.isNull());
    EXPECT_FALSE(a.reason.isEmpty());
    // Tiles outside the zoom's square are never asked for.
    EXPECT_TRUE(answerOf(source, 1, 2, 0).image.isNull());
    // Only the first request reached the server, because x = 2 at zoom 1 is past its two columns.
    EXPECT_EQ(server.requestsWhenThere(1).size(), 1);
}

TEST(XyzTileSource, AServerThatNeverAnswersTimesOut)
{
    StandIn server({"--stall"});
    XyzTileSource source(server.urlTemplate, QString(), QString());
    // A 200 ms timeout ends the wait long before Patience, so the failure comes from the source's
    // own timer and carries its fixed reason.
    source.setTimeout(200);
    const Answer a = answerOf(source, 2, 1, 1);
    EXPECT_TRUE(a.image.isNull());
    EXPECT_EQ(a.reason, "the server did not answer in time");
}

TEST(XyzTileSource, AServerThatIsGoneEndsInTileFailed)
{
    // The server lives only inside the block; its URL outlives the killed process, so the source
    // connects to a port that no longer answers.
    QString url;
    {
        StandIn server;
        url = server.urlTemplate;
    }
    XyzTileSource source(url, QString(), QString());
    const Answer a = answerOf(source, 0, 0, 0);
    EXPECT_TRUE(a.image.isNull());
    EXPECT_FALSE(a.reason.isEmpty());
}

TEST(XyzTileSource, TemplatesAndUserAgent)
{
    XyzTileSource source("https://{s}.tile.example.org/{z}/{x}/{y}.png", QString(), QString());
    // {s} becomes "a", and {z}, {x} and {y} take 5, 16 and 10.
    EXPECT_EQ(source.tileUrl(5, 16, 10), "https://a.tile.example.org/5/16/10.png");
    EXPECT_EQ(XyzTileSource::templateProblem("https://tile.example.org/{z}/{x}/{y}.png"), "");
    // Each template is refused: no scheme, an ftp scheme, no {y}, and an empty host.
    for (const char *bad : {"tile.example.org/{z}/{x}/{y}.png", "ftp://tile.example.org/{z}/{x}/{y}.png",
                            "https://tile.example.org/{z}/{x}.png", "https:///{z}/{x}/{y}"})
        EXPECT_NE(XyzTileSource::templateProblem(bad), "") << bad;
    // The user agent begins with "Noctavox/", the major version and a dot.
    EXPECT_TRUE(XyzTileSource::userAgent().startsWith("Noctavox/" + QByteArray::number(NOCTAVOX_VERSION_MAJOR) + '.'));
}

TEST(TileSourceFactory, SettingsChooseTheSourceAndExplainAnUnusableOne)
{
    TestContext tc;
    QTemporaryDir dir;
    const QString mbtiles = writeMbTiles(dir.filePath("map.mbtiles"));
    LangTexts &lang = tc.ctx->lang;

    // Nothing set: no source and nothing to report (the grid).
    TileSourceChoice none = makeTileSource(TileSettings{}, dir.path(), lang);
    EXPECT_FALSE(none.source);
    EXPECT_EQ(none.problem, "");

    // An MBTiles path wins over a URL.
    TileSourceChoice both = makeTileSource({"https://tile.example.org/{z}/{x}/{y}.png", "", mbtiles}, dir.path(), lang);
    ASSERT_TRUE(both.source);
    EXPECT_TRUE(qobject_cast<MbTilesSource *>(both.source.get()));

    TileSourceChoice web = makeTileSource({"https://tile.example.org/{z}/{x}/{y}.png", "(c) Example", ""}, dir.path(), lang);
    ASSERT_TRUE(qobject_cast<XyzTileSource *>(web.source.get()));
    EXPECT_EQ(web.source->attribution(), "(c) Example");

    // A path to a file that does not exist gives no source. The problem is two language texts
    // followed by text naming the file.
    TileSourceChoice missing = makeTileSource({"", "", dir.filePath("gone.mbtiles")}, dir.path(), lang);
    EXPECT_FALSE(missing.source);
    EXPECT_TRUE(missing.problem.startsWith(lang.text(756) + "\n" + lang.text(757))) << missing.problem.toStdString();
    EXPECT_TRUE(missing.problem.contains("gone.mbtiles"));

    // The template has neither a scheme nor {y}; the problem quotes it after a language text.
    TileSourceChoice badUrl = makeTileSource({"tiles/{z}/{x}.png", "", ""}, dir.path(), lang);
    EXPECT_FALSE(badUrl.source);
    EXPECT_TRUE(badUrl.problem.contains(lang.text(758) + "tiles/{z}/{x}.png")) << badUrl.problem.toStdString();
}

TEST(TileSourceFactory, SettingsLiveInTheMapSection)
{
    TestContext tc;
    SettingsStore &store = tc.ctx->store;
    // Unsetting first stops the environment from filling the empty mbTilesPath while plain
    // settings are read.
    qunsetenv("NOCTAVOX_MBTILES");
    const TileSettings empty = TileSettings::read(store);
    EXPECT_TRUE(empty.tileUrl.isEmpty() && empty.tileAttribution.isEmpty() && empty.mbTilesPath.isEmpty());

    TileSettings s{"https://t.example.org/{z}/{x}/{y}.png", "(c) Example", "/maps/area.mbtiles"};
    s.write(store);
    // Each field is stored under its own key in the map section.
    EXPECT_EQ(store.readString(SettingsStore::mapSection, "TileUrl", ""), s.tileUrl);
    EXPECT_EQ(store.readString(SettingsStore::mapSection, "TileAttribution", ""), s.tileAttribution);
    EXPECT_EQ(store.readString(SettingsStore::mapSection, "MBTilesPath", ""), s.mbTilesPath);

    // The environment stands in only while the settings name no source.
    qputenv("NOCTAVOX_MBTILES", "/demo/sample.mbtiles");
    EXPECT_EQ(TileSettings::read(store).mbTilesPath, "/maps/area.mbtiles");
    // Writing empty settings leaves the environment variable as the only source, so read now
    // returns its path.
    TileSettings{}.write(store);
    EXPECT_EQ(TileSettings::read(store).mbTilesPath, "/demo/sample.mbtiles");
    // Unset again so later tests read the settings alone.
    qunsetenv("NOCTAVOX_MBTILES");
}

TEST(TileServerStandIn, WritesTheTilesItServesIntoAnMbTilesFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("area.mbtiles");
    QProcess writer;
    // With --mbtiles the server program writes zooms 9 and 10 within the given bounds and exits.
    // Exit code 0 means the file was written.
    writer.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-tile-server"),
                 {"--mbtiles", file, "--zoom", "9-10", "--bounds=-0.99,51.08,-0.05,51.98"});
    ASSERT_TRUE(writer.waitForFinished(Patience));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().constData();

    MbTilesSource offline(file);
    ASSERT_TRUE(offline.isOpen()) << offline.errorText().toStdString();
    EXPECT_EQ(offline.minZoom(), 9);
    EXPECT_EQ(offline.maxZoom(), 10);
    StandIn server;
    XyzTileSource online(server.urlTemplate, QString(), QString());
    // Tiles of both ends of the area (each labelled with its own z/x/y) are the same
    // pictures from the file as from the server; outside the area the file has none.
    for (auto [z, x, y] : {std::tuple{9, 254, 169}, {9, 255, 171}, {10, 509, 339}, {10, 511, 342}}) {
        const Answer fromFile = answerOf(offline, z, x, y);
        const Answer fromServer = answerOf(online, z, x, y);
        ASSERT_FALSE(fromFile.image.isNull()) << z << "/" << x << "/" << y << ": " << fromFile.reason.toStdString();
        // Both images are converted to RGB32, so a difference in pixel format alone does not make
        // the pictures unequal.
        EXPECT_EQ(fromFile.image.convertToFormat(QImage::Format_RGB32),
                  fromServer.image.convertToFormat(QImage::Format_RGB32)) << z << "/" << x << "/" << y;
    }
    // Tile 100, 100 at zoom 10 lies outside the written bounds, so the file has no such row.
    EXPECT_TRUE(answerOf(offline, 10, 100, 100).image.isNull());
}
