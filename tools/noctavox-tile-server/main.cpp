// noctavox-tile-server: a stand-in map tile server for tests and demonstrations. It serves
// drawn PNG tiles labelled z/x/y over HTTP on a local port, can be told to answer slowly,
// never or with an error, logs every request, and writes the same tiles into an MBTiles
// file.

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QBuffer>

#include <cmath>
#include <cstdio>

namespace {

// The tile of z/x/y as PNG bytes: a pale ground whose shade changes from tile to tile, a
// border and a grid line a quarter in, and the label in the middle.
QByteArray drawTile(int z, int x, int y)
{
    // The tiles are 256 by 256 pixels.
    QImage image(256, 256, QImage::Format_RGB32);
    // The shade runs from 0 to 4. For x=1, y=2 it is (7+26)%5 = 3, so the ground is (218,223,230),
    // which sets the tile apart from its neighbours.
    const int shade = (x * 7 + y * 13) % 5;
    image.fill(QColor(236 - shade * 6, 232 - shade * 3, 218 + shade * 4));
    QPainter p(&image);
    p.setPen(QPen(QColor(200, 196, 184), 1));
    // Grid lines are drawn at 64, 128 and 192 in both directions.
    for (int i = 64; i < 256; i += 64) {
        p.drawLine(i, 0, i, 255);
        p.drawLine(0, i, 255, i);
    }
    p.setPen(QPen(QColor(150, 140, 120), 2));
    p.drawRect(1, 1, 254, 254);
    // If the named family is missing, Qt substitutes another font.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(110, 100, 90));
    p.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter,
               QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y));
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as PNG into the in-memory byte array.
    image.save(&buffer, "PNG");
    return png;
}

// How the server answers. A stall overrides both the delay and the failure status, because answer
// returns before any reply is made.
struct Behaviour
{
    int delayMs = 0;
    bool stall = false;
    int failStatus = 0; // 0: answer with tiles
};

// A status not listed gets the phrase "Error"; 418 gives "HTTP/1.1 418 Error".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// Content-Length lets the client find the end of each body on a kept-alive connection. Only 200
// answers may be cached, for 86400 seconds.
QByteArray response(int status, const QByteArray &type, const QByteArray &body)
{
    QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    r += "Content-Type: " + type + "\r\n";
    r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (status == 200)
        r += "Cache-Control: max-age=86400\r\n";
    r += "Connection: keep-alive\r\n\r\n";
    return r + body;
}

// A minimal HTTP/1.1 server: GET only, keep-alive, one answer per request in order.
class TileServer : public QObject
{
public:
    TileServer(Behaviour behaviour, QObject *parent = nullptr)
        : QObject(parent), m_behaviour(behaviour)
    {
        // One signal may announce several connections, so the loop drains them all. Each socket is
        // deleted once it disconnects.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // Listens on the loopback address only. Port 0 picks a free port, which port() then reports.
    bool listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

private:
    void serve(QTcpSocket *socket)
    {
        // Holds each socket's bytes that do not yet form a whole request head. operator[] creates
        // an empty buffer on the first data.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // More than 64 KiB without a complete head aborts the connection and drops its buffer.
        if (buffer.size() > 64 * 1024) { // nobody asks a tile with that much
            socket->abort();
            m_buffers.remove(socket);
            return;
        }
        // One read may hold several pipelined heads, or only part of one. Each complete head is
        // answered in order, and any remainder waits for the next readyRead.
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer.left(end);
            // The extra 4 removes the blank line that ends the head.
            buffer.remove(0, end + 4);
            answer(socket, head);
        }
    }

    void answer(QTcpSocket *socket, const QByteArray &head)
    {
        // Lines are split on LF only. trimmed removes the CR left on the request line and on the
        // agent.
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        QByteArray agent;
        for (const QByteArray &line : lines)
            if (line.toLower().startsWith("user-agent:"))
                agent = line.mid(11).trimmed();
        const QByteArray method = request.value(0);
        const QByteArray path = request.value(1);
        // One line per request, flushed at once, so a test or a person can follow along.
        std::printf("%s %s %s\n", method.constData(), path.constData(), agent.constData());
        std::fflush(stdout);

        // While stalled, the request is never answered and the connection stays open.
        if (m_behaviour.stall)
            return;
        QByteArray reply;
        // The pattern is compiled once. It allows a zoom of up to 2 digits and x and y of up to 9
        // digits, with .png optional. A path with a query string does not match and gets 404.
        static const QRegularExpression tilePath(QStringLiteral("^/(\\d{1,2})/(\\d{1,9})/(\\d{1,9})(\\.png)?$"));
        const auto match = tilePath.match(QString::fromLatin1(path));
        // The method is checked first, so a POST gets 400 even when the server is told to fail.
        if (method != "GET" && method != "HEAD") {
            reply = response(400, "text/plain", "GET only\n");
        } else if (m_behaviour.failStatus) {
            reply = response(m_behaviour.failStatus, "text/plain", "told to fail\n");
        } else if (!match.hasMatch()) {
            reply = response(404, "text/plain", "no such tile\n");
        } else {
            const int z = match.captured(1).toInt();
            const qint64 x = match.captured(2).toLongLong();
            const qint64 y = match.captured(3).toLongLong();
            // A zoom above 30 is rejected before any shift. x and y must be below 2^z: at z=2 they
            // run 0–3, so /2/4/0 gives 404. The int casts below then always fit.
            if (z > 30 || x >= (qint64(1) << z) || y >= (qint64(1) << z))
                reply = response(404, "text/plain", "no such tile\n");
            else
                reply = response(200, "image/png", drawTile(z, int(x), int(y)));
        }
        // HEAD keeps only the headers, including the Content-Length the body would have had.
        if (method == "HEAD")
            reply = reply.left(reply.indexOf("\r\n\r\n") + 4);
        // The guard turns null if the socket is deleted during the delay, and send then writes
        // nothing.
        QPointer<QTcpSocket> guard(socket);
        auto send = [guard, reply] {
            if (guard)
                guard->write(reply);
        };
        if (m_behaviour.delayMs > 0)
            QTimer::singleShot(m_behaviour.delayMs, this, send);
        else
            send();
    }

    // The behaviour is fixed for the server's whole life.
    Behaviour m_behaviour;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Tile column and row of a longitude and latitude at zoom z (Web Mercator).
int tileX(double lon, int z)
{
    const int n = 1 << z;
    return std::clamp(int(std::floor((lon + 180.0) / 360.0 * n)), 0, n - 1);
}

int tileY(double lat, int z)
{
    const int n = 1 << z;
    // The Web Mercator limit of latitude, where y reaches 0 and n. At lat 0, z=1, asinh(tan 0) =
    // 0, so y = floor(0.5·2) = 1, and north has smaller rows.
    const double clamped = std::clamp(lat, -85.05112878, 85.05112878);
    const double r = clamped * M_PI / 180.0;
    return std::clamp(int(std::floor((1.0 - std::asinh(std::tan(r)) / M_PI) / 2.0 * n)), 0, n - 1);
}

// Writes the tiles of zooms minZoom..maxZoom that cover the bounds into a new MBTiles
// file at out (replaced whole, never left half-written). Returns the exit code.
int writeMbTiles(const QString &out, int minZoom, int maxZoom, const double bounds[4], const QString &name)
{
    // Tiles are written to OUT.part, which is renamed at the end. A stale .part is removed first,
    // so the database starts empty and CREATE TABLE cannot meet old tables.
    const QString temporary = out + QStringLiteral(".part");
    QFile::remove(temporary);
    int count = 0;
    {
        // The connection is named "out" inside a block, so db and q are destroyed before
        // removeDatabase below, which wants no handle on it still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("out"));
        db.setDatabaseName(temporary);
        if (!db.open()) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(temporary), qPrintable(db.lastError().text()));
            return 1;
        }
        QSqlQuery q(db);
        // The && chain stops at the first statement that fails.
        bool ok = q.exec(QStringLiteral("CREATE TABLE metadata (name TEXT, value TEXT)"))
            && q.exec(QStringLiteral("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB)"))
            && q.exec(QStringLiteral("CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row)"));
        // One transaction holds every insert, and nothing is committed unless all of them succeed.
        ok = ok && db.transaction();
        const QList<QPair<QString, QString>> metadata = {
            {QStringLiteral("name"), name},
            {QStringLiteral("format"), QStringLiteral("png")},
            {QStringLiteral("type"), QStringLiteral("baselayer")},
            {QStringLiteral("version"), QStringLiteral("1")},
            {QStringLiteral("description"), QStringLiteral("Drawn tiles labelled z/x/y, for trying the map")},
            {QStringLiteral("attribution"), QStringLiteral("Noctavox stand-in tiles")},
            {QStringLiteral("minzoom"), QString::number(minZoom)},
            {QStringLiteral("maxzoom"), QString::number(maxZoom)},
            {QStringLiteral("bounds"), QStringLiteral("%1,%2,%3,%4").arg(bounds[0]).arg(bounds[1]).arg(bounds[2]).arg(bounds[3])},
        };
        // Prepared once. The positional values bound before each exec are used by that execution.
        q.prepare(QStringLiteral("INSERT INTO metadata (name, value) VALUES (?, ?)"));
        for (const auto &[key, value] : metadata) {
            q.addBindValue(key);
            q.addBindValue(value);
            ok = ok && q.exec();
        }
        q.prepare(QStringLiteral("INSERT INTO tiles (zoom_level, tile_column, tile_row, tile_data) VALUES (?, ?, ?, ?)"));
        // ok appears in every loop condition, so the first failed insert ends all three loops.
        for (int z = minZoom; ok && z <= maxZoom; ++z) {
            // Columns run from the west bound to the east bound. Rows run from the north bound
            // (bounds[3]) to the south bound, because XYZ rows grow southward; at z=2, XYZ row 0
            // is stored as row 3.
            for (int x = tileX(bounds[0], z); ok && x <= tileX(bounds[2], z); ++x) {
                for (int y = tileY(bounds[3], z); ok && y <= tileY(bounds[1], z); ++y) {
                    q.addBindValue(z);
                    q.addBindValue(x);
                    q.addBindValue((1 << z) - 1 - y); // MBTiles counts rows from the south
                    q.addBindValue(drawTile(z, x, y));
                    ok = q.exec();
                    ++count;
                }
            }
        }
        ok = ok && db.commit();
        if (!ok) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(temporary), qPrintable(q.lastError().text()));
            db.close();
            QFile::remove(temporary);
            return 1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("out"));
    // The old file is removed first, because QFile::rename does not overwrite an existing file.
    QFile::remove(out);
    if (!QFile::rename(temporary, out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        QFile::remove(temporary);
        return 1;
    }
    std::printf("%d tiles written to %s\n", count, qPrintable(out));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Tiles are drawn with fonts, which need a GUI application, but never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Version text shown by --version.
    QCoreApplication::setApplicationVersion(QStringLiteral(NOCTAVOX_VERSION_TEXT));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves drawn map tiles labelled z/x/y on 127.0.0.1 (first output line: the address "
        "template), logging one line per request; or, with --mbtiles, writes them to a file."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (default: any free one)."), QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption delayOption(QStringLiteral("delay"), QStringLiteral("Answer each request after MS milliseconds."), QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption stallOption(QStringLiteral("stall"), QStringLiteral("Take requests but never answer them."));
    const QCommandLineOption failOption(QStringLiteral("fail"), QStringLiteral("Answer every request with this HTTP status."), QStringLiteral("STATUS"));
    const QCommandLineOption mbtilesOption(QStringLiteral("mbtiles"), QStringLiteral("Write the tiles to this MBTiles file and stop."), QStringLiteral("FILE"));
    const QCommandLineOption zoomOption(QStringLiteral("zoom"), QStringLiteral("Zoom levels for --mbtiles (default 8-12)."), QStringLiteral("MIN-MAX"), QStringLiteral("8-12"));
    const QCommandLineOption boundsOption(QStringLiteral("bounds"), QStringLiteral("Area for --mbtiles in degrees."), QStringLiteral("WEST,SOUTH,EAST,NORTH"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QStringLiteral("Name kept in the MBTiles file."), QStringLiteral("TEXT"), QStringLiteral("Noctavox stand-in map"));
    parser.addOptions({portOption, delayOption, stallOption, failOption, mbtilesOption, zoomOption, boundsOption, nameOption});
    // process answers --help and --version and rejects unknown options, ending the program itself.
    parser.process(app);

    // Prints the reason on stderr and gives exit code 2, used as return usage(...).
    auto usage = [](const char *why) {
        std::fprintf(stderr, "noctavox-tile-server: %s (see --help)\n", why);
        return 2;
    };

    // In --mbtiles mode, the serving options such as port, delay, stall and fail are ignored.
    if (parser.isSet(mbtilesOption)) {
        const QStringList zooms = parser.value(zoomOption).split(QLatin1Char('-'));
        bool ok1 = false, ok2 = false;
        const int minZoom = zooms.value(0).toInt(&ok1);
        // With a single number such as "8", min and max are both 8, and ok2 copies ok1 through the
        // comma expression.
        const int maxZoom = zooms.size() == 2 ? zooms[1].toInt(&ok2) : (ok2 = ok1, minZoom);
        if (!ok1 || !ok2 || minZoom < 0 || maxZoom > 20 || minZoom > maxZoom)
            return usage("--zoom wants MIN-MAX within 0-20");
        // Without --bounds the value is empty and splits into one part, so all is false and the
        // usage is shown.
        const QStringList parts = parser.value(boundsOption).split(QLatin1Char(','));
        double bounds[4];
        bool all = parts.size() == 4;
        for (int i = 0; all && i < 4; ++i)
            bounds[i] = parts[i].toDouble(&all);
        // West must be strictly below east and south strictly below north, within ±180 and ±90
        // degrees.
        if (!all || bounds[0] >= bounds[2] || bounds[1] >= bounds[3] || bounds[0] < -180 || bounds[2] > 180
            || bounds[1] < -90 || bounds[3] > 90)
            return usage("--bounds wants WEST,SOUTH,EAST,NORTH in degrees");
        return writeMbTiles(parser.value(mbtilesOption), minZoom, maxZoom, bounds, parser.value(nameOption));
    }

    Behaviour behaviour;
    bool ok = false;
    behaviour.delayMs = parser.value(delayOption).toInt(&ok);
    if (!ok || behaviour.delayMs < 0)
        return usage("--delay wants milliseconds");
    behaviour.stall = parser.isSet(stallOption);
    // Checked only when given, and must lie in 400–599.
    if (parser.isSet(failOption)) {
        behaviour.failStatus = parser.value(failOption).toInt(&ok);
        if (!ok || behaviour.failStatus < 400 || behaviour.failStatus > 599)
            return usage("--fail wants an HTTP status 400-599");
    }
    // The default of 0 asks for any free port.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        return usage("--port wants a number 0-65535");

    TileServer server(behaviour);
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "noctavox-tile-server: cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    // The actual port goes into the address template, the first output line, and is flushed so a
    // process reading the pipe gets it at once.
    std::printf("http://127.0.0.1:%u/{z}/{x}/{y}.png\n", unsigned(server.port()));
    std::fflush(stdout);
    // Serves until the process is ended.
    return app.exec();
}
