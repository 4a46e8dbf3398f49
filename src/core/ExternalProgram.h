#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// An outside program the user works in beside this one, found in the program folder.
// It is started with an argument list, never through a shell. It lives no longer than this
// object: asked to end, it has a short grace period and is then stopped.
class ExternalProgram
{
public:
    // The path of a helper program in the folder: its name, with ".exe" only on Windows.
    static QString pathIn(const QString &folder, const QString &name);

    explicit ExternalProgram(const QString &path, const QStringList &arguments = {});
    ~ExternalProgram();
    ExternalProgram(const ExternalProgram &) = delete;
    ExternalProgram &operator=(const ExternalProgram &) = delete;

    bool exists() const;
    // True once the program runs.
    bool start();
    bool isRunning() const;
    // How a program that has ended ended: killed by a signal or a fault, or its exit code.
    bool crashed() const;
    int exitCode() const;
    QString path() const { return m_path; }
    QStringList arguments() const { return m_arguments; }
    // Asks the program to end and waits for it; one that does not end within graceMs is
    // stopped.
    void close();

    static constexpr int graceMs = 2000;

private:
    QString m_path;
    QStringList m_arguments;
    std::unique_ptr<QProcess> m_process;
};
