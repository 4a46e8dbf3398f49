#include "core/ExternalProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

// A program that writes its process id and then waits, ignoring the polite request to end
// when told to, so both ways of ending it are seen.
QString writeProgram(const QTemporaryDir &dir, bool ignoresTerminate)
{
    const QString path = dir.filePath(QStringLiteral("helper"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("#!/bin/sh\n") + (ignoresTerminate ? "trap '' TERM\n" : "") + "echo $$ > \"$0.pid\"\n"
            "while :; do sleep 1; done\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

qint64 waitForPid(const QString &program)
{
    QFile f(program + QStringLiteral(".pid"));
    for (int i = 0; i < 400 && !(f.exists() && f.size() > 0); ++i)
        QThread::msleep(25);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
}

} // namespace

TEST(ExternalProgram, EndsItsProgramWhenItGoes)
{
    for (const bool ignoresTerminate : {false, true}) {
        SCOPED_TRACE(ignoresTerminate ? "ignores the request to end" : "ends when asked");
        QTemporaryDir dir;
        const QString path = writeProgram(dir, ignoresTerminate);
        qint64 pid = 0;
        {
            ExternalProgram program(path);
            ASSERT_TRUE(program.exists());
            ASSERT_TRUE(program.start());
            pid = waitForPid(path);
            ASSERT_GT(pid, 0);
            EXPECT_TRUE(program.isRunning());
        }
        // Gone and reaped: no such process, not even a zombie.
        EXPECT_EQ(::kill(pid_t(pid), 0), -1);
        EXPECT_EQ(errno, ESRCH);
    }
}
