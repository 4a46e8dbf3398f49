#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes are either as they were or wholly new, and on the disk before
// they count as written; files it reads are regular files, never a pipe or a device that
// would block or never end.

// Whether path names something that exists and is not a regular file (a folder, a pipe, a
// device), following links.
bool isSpecialFile(const QString &path);

// Replaces path with bytes: written beside it, synced to the disk, given the old file's
// owner, group and permission bits, then renamed over it. False, with the file as it was,
// when any step fails, when path is not a regular file, or when the old file's owner could
// not be kept (a file its owner might no longer be able to use is not left behind).
bool writeFileSafely(const QString &path, const QByteArray &bytes);

// Copies from to the new file to (which must not exist) the same way, keeping from's owner,
// group and permission bits: the backup a merge leaves.
bool copyFileSafely(const QString &from, const QString &to);
