/*
 * Wraps one QProcess for an outside program whose path and arguments are fixed at construction.
 * start() creates the process on first use and reuses it on later starts, and the state queries
 * all read that same process. The destructor calls close(), so a program still running when the
 * object goes away is asked to end and is then killed.
 */
#include "core/ExternalProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

QString ExternalProgram::pathIn(const QString &folder, const QString &name)
{
#ifdef Q_OS_WIN
    return QDir(folder).filePath(name + QLatin1String(".exe"));
#else
    return QDir(folder).filePath(name);
#endif
}

ExternalProgram::ExternalProgram(const QString &path, const QStringList &arguments)
    : m_path(path), m_arguments(arguments)
{
}

ExternalProgram::~ExternalProgram()
{
    close();
}

bool ExternalProgram::exists() const
{
    return QFileInfo(m_path).isFile();
}

bool ExternalProgram::start()
{
    // Before the first start there is no process, so isRunning and crashed return false and
    // exitCode returns -1.
    if (!m_process)
        m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_path);
    m_process->setArguments(m_arguments);
    // The program runs in its own folder, so relative paths it opens resolve beside it and not in
    // this program's working folder.
    m_process->setWorkingDirectory(QFileInfo(m_path).absolutePath());
    // Its output goes straight to this program's standard output and error; nothing is read here,
    // so no pipe can fill and block it.
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->start();
    // Waits up to ten seconds; false when it could not be started or had not started by then.
    return m_process->waitForStarted(10000);
}

bool ExternalProgram::isRunning() const
{
    // The state follows the process only through events; ask the system without waiting.
    return m_process && m_process->state() == QProcess::Running && !m_process->waitForFinished(0);
}

bool ExternalProgram::crashed() const
{
    return m_process && m_process->exitStatus() == QProcess::CrashExit;
}

int ExternalProgram::exitCode() const
{
    return m_process ? m_process->exitCode() : -1;
}

void ExternalProgram::close()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    // terminate() lets the program end on its own terms; kill() follows only after graceMs, and
    // the second wait lets the process be reaped before the object is destroyed.
    if (m_process->waitForFinished(graceMs))
        return;
    m_process->kill();
    m_process->waitForFinished(graceMs);
}
