// A stand-in for the older communications program, for tests and demos: it exports a few
// loggers as a text file into the folder the settings name, then stays open like a window
// until it is told to close.

#include "core/AppContext.h"
#include "core/ConsoleSession.h"
#include "core/SettingsStore.h"
#include "survey/RoamsteadImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QTimer>

namespace {

// Record type 2 (eleven fields) and the older type 1 (nine), each ending in the "1" mark.
const char exportText[] =
    "2,01100001,0,0,0,14/03/2024,0,Hydrant 12 Mill Lane,Main St. #4,Cover replaced,1\r\n"
    "2,01100002,0,0,0,15/03/2024,0,Valve 3 High Street,51.50123/-0.12345,,1\r\n"
    "2,01100003,0,0,0,16/03/2024,0,Meter chamber 7,Station Rd,Checked by crew 2,1\r\n"
    "1,01100004,0,02/04/2024,0,Washout 4,Park Avenue,Old logger,1\r\n"
    "2,01100005,0,0,0,not a date,0,Air valve 9,Green Lane,,1\r\n";

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    ConsoleSession session;
    AppContext &ctx = session.ctx;
    QTextStream &err = session.err;
    loadSettings(ctx);

    const QString folder = roamsteadFolder(ctx);
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("export.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(exportText) != qint64(sizeof exportText - 1)) {
        err << "vescom32: cannot write " << file.fileName() << "\n";
        return 1;
    }
    file.close();
    QTextStream(stdout) << "vescom32: exported 5 loggers to " << file.fileName() << "\n";

    // Open until closed, as a window would be; a forgotten one goes away by itself.
    QTimer::singleShot(15 * 60 * 1000, &app, &QCoreApplication::quit);
    return QCoreApplication::exec();
}
