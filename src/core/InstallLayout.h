#pragma once

#include <QString>

// Where the program's own read-only files and the outside programs it starts lie, found
// from the folder of the executable. In a build tree, or a folder the user copied whole,
// they lie beside the executable; in an install (PREFIX/bin) the files lie in
// PREFIX/share/noctavox and the outside programs in PREFIX/lib/noctavox. Everything is
// relative, so an installed tree unpacked anywhere still finds its files.
namespace InstallLayout {

// True when the executable's folder is the bin/ of an install rather than a build tree.
bool isInstalled(const QString &programFolder);
// The language files, the manual and the sample survey.
QString resourceFolder(const QString &programFolder);
// The outside programs looked for by name (the older communications program, the
// transfer program, the handheld synchronisation program).
QString helperFolder(const QString &programFolder);

} // namespace InstallLayout
