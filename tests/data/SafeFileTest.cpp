// Survey files are read only from regular files and written so that a failure, a special
// target or a file of another owner never leaves anything worse than before.

#include "TestContext.h"

#include "core/SurveyTable.h"
#include "data/SafeFile.h"
#include "data/SurveyFile.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray survey = "\"Noctavox Survey File V5.3.0\"\r\n\"Serial\",\r\n1000001,\"AA 1111 2222\"\r\n";

} // namespace

TEST(SafeFile, SpecialFilesAreNeitherReadNorReplaced)
{
    TestContext tc;
    const QString fifo = tc.path("pipe.pdb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString zero = tc.path("zero.pdb");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString null = tc.path("null.pdb");
    ASSERT_TRUE(QFile::link("/dev/null", null));

    // Reading: refused at once, not blocked on the pipe nor filled from the device.
    for (const QString &path : {fifo, zero, tc.path("")}) {
        EXPECT_EQ(readSurveyFile(*tc.ctx, path), SurveyFileReadFailure) << path.toStdString();
    }

    // Writing: refused, and the pipe and the links stay what they were.
    tc.ctx->table.slot[1].serial = 1000001;
    tc.ctx->table.surveyCount = 1;
    for (const QString &path : {fifo, zero, null}) {
        EXPECT_EQ(writeSurveyFile(*tc.ctx, path, false, false), SurveyFileWriteFailure) << path.toStdString();
        EXPECT_FALSE(writeFileSafely(path, survey)) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    EXPECT_EQ(QFileInfo(zero).symLinkTarget(), "/dev/zero");
    EXPECT_EQ(QFileInfo(null).symLinkTarget(), "/dev/null");
    EXPECT_FALSE(copyFileSafely(zero, tc.path("copy.000")));
    EXPECT_FALSE(QFileInfo::exists(tc.path("copy.000")));
}

TEST(SafeFile, WritesKeepTheOwnerGroupAndPermissions)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user; run the tests as root for this case";
    TestContext tc;
    const QString path = tc.writeFile("North.pdb", survey);
    const QByteArray name = QFile::encodeName(path);
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(name.constData(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);

    ASSERT_TRUE(copyFileSafely(path, path + ".000"));
    ASSERT_TRUE(writeFileSafely(path, survey + "1000002,\"AA 1111 2222\"\r\n"));
    for (const QString &p : {path, path + ".000"}) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody) << p.toStdString();
        EXPECT_EQ(st.st_gid, nobody) << p.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0640u) << p.toStdString();
    }
    EXPECT_EQ(tc.readFile("North.pdb.000"), survey);
}
