#include "data/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

// Flushes what the system holds of an open file to the disk.
bool syncToDisk(int fd)
{
#if defined(Q_OS_UNIX)
    return ::fsync(fd) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(fd) == 0;
#else
    Q_UNUSED(fd);
    return true;
#endif
}

// Gives the open file fd the owner, group and permission bits of model. Only a process that
// may change owners (an administrator, a service) can keep another user's file theirs; for
// anyone else a file of another owner is refused rather than silently taken over.
bool takeOwnership(int fd, const QString &model)
{
#if defined(Q_OS_UNIX)
    struct stat st;
    if (::stat(QFile::encodeName(model).constData(), &st) != 0)
        return false;
    if (::fchmod(fd, st.st_mode & 07777) != 0)
        return false;
    if (st.st_uid == ::geteuid() && st.st_gid == ::getegid())
        return true;
    if (::fchown(fd, st.st_uid, st.st_gid) == 0)
        return true;
    // The group may be one this user is not in; the owner is what must not change.
    return st.st_uid == ::geteuid();
#else
    Q_UNUSED(fd);
    Q_UNUSED(model);
    return true;
#endif
}

// Writes bytes to path through a file beside it; model, when it exists, gives the owner.
bool writeThroughTemporary(const QString &path, const QByteArray &bytes, const QString &model)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The sync comes last, so the one whose result counts also covers the owner and the
    // permission bits: QSaveFile syncs once more on commit but ignores a failure there.
    const bool written = file.write(bytes) == bytes.size() && file.flush()
                         && (model.isEmpty() || !QFileInfo::exists(model) || takeOwnership(file.handle(), model))
                         && syncToDisk(file.handle());
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

bool isSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

bool writeFileSafely(const QString &path, const QByteArray &bytes)
{
    if (isSpecialFile(path))
        return false;
    return writeThroughTemporary(path, bytes, path);
}

bool copyFileSafely(const QString &from, const QString &to)
{
    if (isSpecialFile(from) || QFileInfo::exists(to))
        return false;
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    return writeThroughTemporary(to, bytes, from);
}
