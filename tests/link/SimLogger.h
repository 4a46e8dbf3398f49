#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The logger simulator as a real process on its own pseudo-terminal, over a state file of
// the test's own (the shipped sample changed by the test's overrides).
class SimLogger
{
public:
    explicit SimLogger(const QJsonObject &overrides = {}, const QStringList &extraArgs = {});
    ~SimLogger();

    bool started() const { return !m_device.isEmpty(); }
    QString device() const { return m_device; }
    // The logger's state as it stands in its file (writes land there).
    QJsonObject state() const;
    // The simulator's log: one line per frame or event ("rx 0b", "attention", ...).
    QStringList log() const;
    // The commands received, in order.
    QList<int> commands() const;
    QString statePath() const { return m_dir.filePath(QStringLiteral("state.json")); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_device;
};

// The shipped sample state.
QJsonObject sampleLoggerState();
