#include "core/InstallLayout.h"

#include <QDir>
#include <QFileInfo>

namespace InstallLayout {

namespace {

QString besideInstall(const QString &programFolder, const char *relative)
{
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(QString::fromLatin1(relative)));
}

} // namespace

bool isInstalled(const QString &programFolder)
{
    if (programFolder.isEmpty())
        return false;
    // A language file beside the executable marks a build tree or a portable copy, which
    // keeps everything in one folder even when a share/ folder happens to lie above it.
    if (!QDir(programFolder).entryList({QStringLiteral("lang_*.txt")}, QDir::Files).isEmpty())
        return false;
    return QFileInfo(besideInstall(programFolder, "../share/noctavox")).isDir();
}

QString resourceFolder(const QString &programFolder)
{
    return isInstalled(programFolder) ? besideInstall(programFolder, "../share/noctavox") : programFolder;
}

QString helperFolder(const QString &programFolder)
{
    return isInstalled(programFolder) ? besideInstall(programFolder, "../lib/noctavox") : programFolder;
}

} // namespace InstallLayout
