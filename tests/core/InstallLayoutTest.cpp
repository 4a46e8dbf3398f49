#include "core/AppContext.h"
#include "core/InstallLayout.h"

#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A folder tree in a temporary folder, made from relative paths; a path ending in '/' is a
// folder, any other a file with one language line.
struct FakeTree
{
    explicit FakeTree(std::initializer_list<const char *> paths)
    {
        for (const char *p : paths) {
            const QString path = dir.filePath(QString::fromLatin1(p));
            if (path.endsWith(u'/')) {
                QDir().mkpath(path);
                continue;
            }
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write("104 From " + QByteArray(p) + "\n") < 0)
                qFatal("cannot write a fake install file");
        }
    }
    QString path(const char *relative) const { return QDir::cleanPath(dir.filePath(QString::fromLatin1(relative))); }
    QTemporaryDir dir;
};

// Keeps the data-folder override out of a test and puts it back afterwards.
struct NoHomeOverride
{
    NoHomeOverride() : saved(qgetenv("NOCTAVOX_HOME")) { qunsetenv("NOCTAVOX_HOME"); }
    ~NoHomeOverride()
    {
        if (!saved.isNull())
            qputenv("NOCTAVOX_HOME", saved);
    }
    QByteArray saved;
};

} // namespace

TEST(InstallLayout, FindsResourcesAndHelpersForEachKindOfTree)
{
    struct Case
    {
        const char *name;
        std::initializer_list<const char *> tree;
        const char *program, *resources, *helpers;
        bool installed;
    };
    const Case cases[] = {
        {"build tree", {"build/bin/lang_en.txt"}, "build/bin", "build/bin", "build/bin", false},
        {"install", {"usr/bin/", "usr/share/noctavox/lang_en.txt", "usr/lib/noctavox/"},
         "usr/bin", "usr/share/noctavox", "usr/lib/noctavox", true},
        // The demonstration programs are optional: the folder a user puts a real one in is
        // named even when it is not there yet.
        {"install without helpers", {"opt/nv/bin/", "opt/nv/share/noctavox/lang_en.txt"},
         "opt/nv/bin", "opt/nv/share/noctavox", "opt/nv/lib/noctavox", true},
        // A portable copy keeps everything in one folder, whatever lies above it.
        {"portable copy under a prefix", {"usr/bin/lang_en.txt", "usr/share/noctavox/lang_en.txt"},
         "usr/bin", "usr/bin", "usr/bin", false},
        // Nothing anywhere: messages name the program's own folder.
        {"bare folder", {"x/bin/"}, "x/bin", "x/bin", "x/bin", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTree t(c.tree);
        const QString program = t.path(c.program);
        EXPECT_EQ(InstallLayout::isInstalled(program), c.installed);
        EXPECT_EQ(InstallLayout::resourceFolder(program), t.path(c.resources));
        EXPECT_EQ(InstallLayout::helperFolder(program), t.path(c.helpers));
    }
}

// An installed program reads its texts from share/noctavox and keeps its data out of the
// install prefix even when it could write there (as root can).
TEST(InstallLayout, InstalledContextReadsSharedTextsAndWritesElsewhere)
{
    NoHomeOverride noHome;
    FakeTree t({"usr/bin/", "usr/share/noctavox/lang_en.txt"});
    ScriptedDialogs dialogs;
    QSettings settings(t.dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    AppContext ctx(t.path("usr/bin"), dialogs, settings);
    EXPECT_EQ(ctx.langText(104), "From usr/share/noctavox/lang_en.txt");
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(ctx.resourceFolder(), t.path("usr/share/noctavox"));
    EXPECT_EQ(ctx.helperFolder(), t.path("usr/lib/noctavox"));
    EXPECT_FALSE(ctx.dataFolder.isEmpty());
    EXPECT_FALSE(QDir::cleanPath(ctx.dataFolder).startsWith(t.path("usr")));

    // A build tree that can be written keeps its data beside the program, and the override
    // wins over both.
    FakeTree build({"bin/lang_en.txt"});
    EXPECT_EQ(AppContext::resolveDataFolder(build.path("bin")), build.path("bin"));
    qputenv("NOCTAVOX_HOME", t.path("home").toUtf8());
    EXPECT_EQ(AppContext::resolveDataFolder(t.path("usr/bin")), t.path("home"));
    EXPECT_EQ(AppContext::resolveDataFolder(build.path("bin")), t.path("home"));
    qunsetenv("NOCTAVOX_HOME");
}
