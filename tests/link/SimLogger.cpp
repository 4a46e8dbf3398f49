/*
 * Runs the logger simulator as a child process for tests. The constructor writes the sample state,
 * with any overrides applied, to the state file, starts the simulator on that file with a log path
 * and extra arguments, and takes the first line it prints as the device path. state(), log() and
 * commands() read back the files the simulator writes, and the destructor stops the process.
 */
#include "SimLogger.h"

#include <QFile>
#include <QJsonDocument>

QJsonObject sampleLoggerState()
{
    QFile f(QStringLiteral(NOCTAVOX_SOURCE_DIR "/samples/logger-state.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

SimLogger::SimLogger(const QJsonObject &overrides, const QStringList &extraArgs)
{
    QJsonObject state = sampleLoggerState();
    // Each override replaces a whole top-level key of the sample rather than merging into it.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        state[it.key()] = it.value();
    QFile f(statePath());
    // Without a written state file the simulator is never started and m_device stays empty.
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(state).toJson());
    f.close();
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-logger-sim"),
                    QStringList{statePath(), QStringLiteral("--log"), m_dir.filePath(QStringLiteral("sim.log"))} + extraArgs);
    // The device path is the first line; a generous bound only guards against a broken build.
    while (m_process.state() != QProcess::NotRunning && !m_process.canReadLine())
        m_process.waitForReadyRead(10000);
    m_device = QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

SimLogger::~SimLogger()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Asks the process to end, and kills it only if it is still running after five seconds.
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QJsonObject SimLogger::state() const
{
    QFile f(const_cast<SimLogger *>(this)->statePath());
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

QStringList SimLogger::log() const
{
    QFile f(m_dir.filePath(QStringLiteral("sim.log")));
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QList<int> SimLogger::commands() const
{
    QList<int> out;
    for (const QString &line : log())
        if (line.startsWith(QLatin1String("rx ")))
            out.append(line.mid(3, 2).toInt(nullptr, 16));
    return out;
}
