#pragma once

#include "WindowFixture.h"

#include "core/Clock.h"
#include "exchange/ReceiverExchange.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// An environment variable set for the programs a test starts, and unset again after it.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(m_name); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
};

// The main window over a program folder of the test's own, into which the stand-in
// programs are copied from the build, so they run as the program would find them.
class ExchangeFixture : public WindowFixture
{
protected:
    // Copies a stand-in from the build into the program folder under the name given.
    QString installProgram(const QString &buildName, const QString &installedName = QString())
    {
        const QString target = tc.path(installedName.isEmpty() ? buildName : installedName);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(QStringLiteral(NOCTAVOX_BIN_DIR "/") + buildName, target)) << buildName.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return target;
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static QStringList namesIn(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    // A survey file in the receiver's form, holding loggers with the given serials.
    QString receiverFile(const QString &path, const QList<qint32> &serials)
    {
        for (int i = 0; i < serials.size(); ++i)
            ctx().table.slot[i + 1] = logger(serials[i], QStringLiteral("Logger %1").arg(i + 1));
        ctx().table.surveyCount = int(serials.size());
        ReceiverFileMode mode(ctx());
        EXPECT_EQ(writeSurveyFile(ctx(), path, true, false), SurveyFileOk);
        return path;
    }

    // Busy-box actions: press Cancel at once, or let the clock run past the limit.
    static std::function<bool()> pressCancel() { return [] { return true; }; }
    std::function<bool()> runClockOn(qint64 ms)
    {
        return [this, ms] {
            tc.clock->advance(ms);
            return false;
        };
    }
};
