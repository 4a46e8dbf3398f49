#pragma once

#include <QString>

#include <memory>

class QProcess;

// An outside program the user works in beside this one, found in the program folder.
// It is started with an argument list, never through a shell, and asked to end without
// waiting for it. The program lives no longer than this object: one still running when it
// goes is ended then.
class ExternalProgram
{
public:
    // The path of a helper program in the folder: its name, with ".exe" only on Windows.
    static QString pathIn(const QString &folder, const QString &name);

    explicit ExternalProgram(const QString &path);
    ~ExternalProgram();
    ExternalProgram(const ExternalProgram &) = delete;
    ExternalProgram &operator=(const ExternalProgram &) = delete;

    bool exists() const;
    // True once the program runs.
    bool start();
    bool isRunning() const;
    // Asks the program to end; it is left to finish on its own.
    void close();

private:
    QString m_path;
    std::unique_ptr<QProcess> m_process;
};
