// The companion as a real process on a disk that fails: a preloaded library makes one kind
// of file-system call fail with EIO. When a call fails whose failure can cost data, the
// command ends with exit code 1 and every file it meant to replace, and every backup, is as
// it was; nothing new is left in the folder but a backup that was made whole before the
// failure. QSaveFile's own sync on commit comes after the writer's checked one and its
// result is ignored: that fault changes nothing, and the file is written as without it.

#include "TestContext.h"
#include "ToolFixtures.h"
#include "core/SurveyTable.h"
#include "data/SurveyFile.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

struct Fault
{
    const char *call;
    int nth;          // 0: every matching call
    bool harmless;    // the command goes on and writes what it writes without the fault
    bool backupLeft;  // a merge's backup was whole before the call failed
};

// Bytes of every file in the folder, by name.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(dir.filePath(name));
        files.insert(name, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// What changed between two looks at a folder, one line per file; empty when nothing did.
std::string changes(const QMap<QString, QByteArray> &before, const QMap<QString, QByteArray> &after)
{
    std::string out;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            out += "removed " + it.key().toStdString() + "\n";
        else if (after.value(it.key()) != it.value())
            out += "changed " + it.key().toStdString() + "\n";
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            out += "added " + it.key().toStdString() + "\n";
    }
    return out;
}

struct FaultRun
{
    int exitCode;
    QByteArray err;
    QByteArray faults; // one line per call that was made to fail
};

// Runs the companion with the fault library preloaded, failing calls on paths in folder.
FaultRun surveyWithFault(const QStringList &args, const QString &folder, const Fault &fault)
{
    const QString log = QDir(folder).absoluteFilePath(QStringLiteral("../faults.log"));
    QFile::remove(log);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString preload = env.value(QStringLiteral("LD_PRELOAD"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(NOCTAVOX_FAULT_LIBRARY) + (preload.isEmpty() ? QString() : u':' + preload));
    // A sanitizer build wants its runtime first among the preloaded libraries; this one only
    // wraps calls and may stand before it.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));
    if (fault.call)
        env.insert(QStringLiteral("NOCTAVOX_FAULT_CALL"), QString::fromLatin1(fault.call));
    env.insert(QStringLiteral("NOCTAVOX_FAULT_PATH"), folder);
    if (fault.nth)
        env.insert(QStringLiteral("NOCTAVOX_FAULT_NTH"), QString::number(fault.nth));
    env.insert(QStringLiteral("NOCTAVOX_FAULT_LOG"), log);

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NOCTAVOX_BIN_DIR "/noctavox-survey"), args);
    p.waitForFinished(120000);
    QFile faults(log);
    return {p.exitCode(), p.readAllStandardError(), faults.open(QIODevice::ReadOnly) ? faults.readAll() : QByteArray()};
}


QString describe(const Fault &f)
{
    return QStringLiteral("%1 #%2").arg(QString::fromLatin1(f.call ? f.call : "none")).arg(f.nth);
}

const QString sample = QStringLiteral(NOCTAVOX_SOURCE_DIR "/samples/Riverside-DMA.pdb");

} // namespace

// One folder for a command to work in: work/ holds the files it may write.
struct Folder
{
    QTemporaryDir dir;
    QString work = dir.filePath(QStringLiteral("work"));
    Folder() { QDir().mkpath(work); }
    QString inWork(const QString &name) const { return QDir(work).filePath(name); }
};

TEST(WriteFault, WriteLeavesTheTargetAsItWasWhicheverCallFails)
{
    // Every call a replacement makes: writing the file beside the target, the syncs, the link
    // that names it and the rename over the target.
    const Fault faults[] = {{"write", 0, false, false}, {"fsync", 0, false, false}, {"link", 0, false, false},
                            {"rename", 0, false, false}, {"fdatasync", 0, true, false}};
    for (const char *form : {"program", "export", "receiver"}) {
        Folder reference;
        const QString referenceTarget = writeSurvey(reference.inWork(QStringLiteral("out.pdb")), {loggerAt(1000001, "12", "2026/11/01")});
        ASSERT_EQ(surveyWithFault({"write", sample, referenceTarget, "--form", form}, reference.work, {nullptr, 0, true, false}).exitCode, 0);
        const auto written = folderContents(reference.work);

        for (const Fault &fault : faults) {
            SCOPED_TRACE((describe(fault) + u' ' + QString::fromLatin1(form)).toStdString());
            Folder f;
            const QString target = writeSurvey(f.inWork(QStringLiteral("out.pdb")), {loggerAt(1000001, "12", "2026/11/01")});
            const auto before = folderContents(f.work);

            const FaultRun r = surveyWithFault({"write", sample, target, "--form", form}, f.work, fault);
            EXPECT_FALSE(r.faults.isEmpty()) << "the fault never happened";
            EXPECT_EQ(r.exitCode, fault.harmless ? 0 : 1) << r.err.constData();
            EXPECT_EQ(changes(fault.harmless ? written : before, folderContents(f.work)), "");
        }
    }
}

TEST(WriteFault, MergeLeavesTheSurveyAndAnyBackupWholeWhicheverCallFails)
{
    // The backup is a new file: its copy is written, synced and linked under its name. The
    // rewrite is written, synced, linked under a passing name and renamed over the survey.
    const Fault faults[] = {{"write", 1, false, false},     {"write", 2, false, true},  {"fsync", 1, false, false},
                            {"fsync", 2, false, true},      {"link", 1, false, false},  {"link", 2, false, true},
                            {"rename", 1, false, true},     {"fdatasync", 1, true, true}, {"fdatasync", 2, true, true}};
    const auto survey = [](const Folder &f) {
        const QString north = writeSurvey(f.inWork(QStringLiteral("North.pdb")), {loggerAt(1000001, "12", "2026/11/01")});
        // An older backup is there already; the merge's own goes to the next free name.
        QFile::copy(north, north + QStringLiteral(".000"));
        return north;
    };
    const auto patrol = [](const Folder &f) {
        return writeSurvey(f.dir.filePath(QStringLiteral("DMA_North.pdb")),
                           {loggerAt(1000001, "12", "2026/12/01"), loggerAt(1000009, "99", "2026/12/01")});
    };
    for (const bool byLocation : {false, true}) {
        const QStringList options = byLocation ? QStringList{"--by-location", "--yes"} : QStringList{};
        Folder reference;
        const QString referenceSurvey = survey(reference);
        ASSERT_EQ(surveyWithFault(QStringList{"merge", patrol(reference), referenceSurvey} + options, reference.work,
                                  {nullptr, 0, true, false}).exitCode, 0);
        const auto merged = folderContents(reference.work);

        for (const Fault &fault : faults) {
            SCOPED_TRACE((describe(fault) + (byLocation ? " by location" : " by serial")).toStdString());
            Folder f;
            const QString north = survey(f);
            const auto before = folderContents(f.work);

            const FaultRun r = surveyWithFault(QStringList{"merge", patrol(f), north} + options, f.work, fault);
            EXPECT_FALSE(r.faults.isEmpty()) << "the fault never happened";
            EXPECT_EQ(r.exitCode, fault.harmless ? 0 : 1) << r.err.constData();
            auto expected = before;
            if (fault.harmless)
                expected = merged;
            else if (fault.backupLeft)
                expected.insert(QStringLiteral("North.pdb.001"), before.value(QStringLiteral("North.pdb")));
            EXPECT_EQ(changes(expected, folderContents(f.work)), "");
        }
    }
}

TEST(WriteFault, WithoutAFaultTheLibraryChangesNothing)
{
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    const QString target = QDir(work).filePath(QStringLiteral("out.pdb"));
    const FaultRun r = surveyWithFault({"write", sample, target, "--form", "program"}, work, {nullptr, 0, true, false});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.faults.isEmpty());
    QFile in(sample), out(target);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), in.readAll());
}
