// A stand-in for the field receiver's transfer program, for tests and demos. Its receiver is
// a folder, the store: NOCTAVOX_RECEIVER_STORE, else "receiver" in the data folder.
//
//   AmbulatorTalk Direct|Modem=NUMBER ComPort=N READ|WRITE FOLDER
//
// READ copies the store's exchange files into FOLDER; WRITE moves FOLDER's exchange files
// into the store. Both leave FOLDER/xfer.err: "0" and a line for the user. Its arguments go,
// one per line, to arguments.txt in the store. NOCTAVOX_RECEIVER_MODE makes it misbehave:
// "fail" (a reason in xfer.err, exit code 1, nothing moved), "crash" (an abnormal end, no
// xfer.err) or "hang" (runs until it is stopped).

#include "StandInModes.h"
#include "core/AppContext.h"
#include "core/ConsoleSession.h"
#include "data/SafeFile.h"
#include "exchange/ReceiverExchange.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool writeResult(const QString &folder, int code, const QString &text)
{
    const QByteArray bytes = QByteArray::number(code) + "\r\n" + text.toLatin1() + "\r\n";
    return writeFileSafely(QDir(folder).filePath(QStringLiteral("xfer.err")), bytes);
}

// Copies or moves every exchange file of one folder into another, replacing files of the
// same name; the number done, or -1 when one failed.
int transfer(const QString &from, const QString &to, bool move)
{
    int done = 0;
    for (const QString &path : listExchangeFiles(from)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray bytes = file.readAll();
        file.close();
        const QString target = QDir(to).filePath(QFileInfo(path).fileName());
        if (!writeFileSafely(target, bytes) || (move && !QFile::remove(path)))
            return -1;
        ++done;
    }
    return done;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Noctavox"));
    ConsoleSession session;
    QTextStream &err = session.err;

    const QString storeSetting = qEnvironmentVariable("NOCTAVOX_RECEIVER_STORE");
    const QString store = storeSetting.isEmpty() ? QDir(session.ctx.dataFolder).filePath(QStringLiteral("receiver"))
                                                 : storeSetting;
    QDir().mkpath(store);
    const QStringList args = QCoreApplication::arguments().mid(1);
    writeFileSafely(QDir(store).filePath(QStringLiteral("arguments.txt")), (args.join(u'\n') + u'\n').toUtf8());

    if (args.size() != 4 || !(args[0] == QLatin1String("Direct") || args[0].startsWith(QLatin1String("Modem=")))
        || !args[1].startsWith(QLatin1String("ComPort="))
        || !(args[2] == QLatin1String("READ") || args[2] == QLatin1String("WRITE"))) {
        err << "usage: AmbulatorTalk Direct|Modem=NUMBER ComPort=N READ|WRITE FOLDER\n";
        return 2;
    }
    const QString folder = args[3];
    if (!QFileInfo(folder).isDir()) {
        err << "AmbulatorTalk: no such folder: " << folder << "\n";
        return 2;
    }

    const QString mode = qEnvironmentVariable("NOCTAVOX_RECEIVER_MODE");
    crashOrHang(mode);
    if (mode == QLatin1String("fail")) {
        const QString reason = QStringLiteral("The receiver did not answer on ") + args[1].mid(8).prepend(QStringLiteral("COM")) + u'.';
        writeResult(folder, 1, reason);
        err << "AmbulatorTalk: " << reason << "\n";
        return 1;
    }

    const bool reading = args[2] == QLatin1String("READ");
    const int done = reading ? transfer(store, folder, false) : transfer(folder, store, true);
    if (done < 0) {
        writeResult(folder, 3, QStringLiteral("A survey file could not be transferred."));
        err << "AmbulatorTalk: a survey file could not be transferred\n";
        return 3;
    }
    writeResult(folder, 0, QStringLiteral("%1 survey file(s) %2 the receiver.").arg(done).arg(reading ? QStringLiteral("read from") : QStringLiteral("sent to")));
    return 0;
}
