// A stand-in for the handheld's synchronisation program, for tests and demos: it copies the
// handheld's comma-separated survey files into the AutoImport folder of the data folder,
// where the program's watcher finds them. The handheld is the folder in
// NOCTAVOX_DEVICE_FOLDER, else the program's handheld folder (the PdaFolder setting, else
// "handheld" in the data folder). NOCTAVOX_SYNC_MODE makes it misbehave: "fail" (exit
// code 1, nothing copied), "crash" (an abnormal end) or "hang" (runs until it is stopped).

#include "StandInModes.h"
#include "core/AppContext.h"
#include "core/ConsoleSession.h"
#include "data/SafeFile.h"
#include "exchange/FolderPdaSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    ConsoleSession session;
    AppContext &ctx = session.ctx;
    QTextStream &err = session.err;
    loadSettings(ctx);

    const QString mode = qEnvironmentVariable("NOCTAVOX_SYNC_MODE");
    crashOrHang(mode);
    if (mode == QLatin1String("fail")) {
        err << "NvoxSync: the handheld did not answer\n";
        return 1;
    }

    const QString deviceSetting = qEnvironmentVariable("NOCTAVOX_DEVICE_FOLDER");
    const QString device = deviceSetting.isEmpty() ? pdaDeviceFolder(ctx) : deviceSetting;
    if (!QFileInfo(device).isDir()) {
        err << "NvoxSync: no handheld in " << device << "\n";
        return 1;
    }
    const QDir target(QDir(ctx.dataFolder).filePath(QStringLiteral("Ambulator/AutoImport")));
    target.mkpath(QStringLiteral("."));
    int copied = 0;
    for (const QString &name : QDir(device).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        QFile file(QDir(device).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "NvoxSync: cannot read " << file.fileName() << "\n";
            return 1;
        }
        // Written whole under its own name at once, so a watcher never takes half a file.
        if (!writeFileSafely(target.filePath(name), file.readAll())) {
            err << "NvoxSync: cannot write " << target.filePath(name) << "\n";
            return 1;
        }
        ++copied;
    }
    session.out << "NvoxSync: " << copied << " file(s) copied to " << target.path() << "\n";
    return 0;
}
