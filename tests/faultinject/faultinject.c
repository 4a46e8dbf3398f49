/* A preloaded library that makes chosen file-system calls fail with EIO, so tests can check
 * that a program which meets a failing disk leaves every file as it was. Chosen by the
 * environment:
 *   NOCTAVOX_FAULT_CALL  write (also writev, pwrite, pwritev), fsync, fdatasync,
 *                        rename (also renameat, renameat2) or link (also linkat)
 *   NOCTAVOX_FAULT_PATH  only calls on a path that contains this text; for a call on an open
 *                        file, the path /proc/self/fd gives for it
 *   NOCTAVOX_FAULT_NTH   only the Nth such call (1 is the first); every one when unset
 *   NOCTAVOX_FAULT_LOG   a file that gets one line "call path" per call made to fail, so a test
 *                        can tell that the fault happened at all
 * Without NOCTAVOX_FAULT_CALL every call goes straight through. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static atomic_long matchingCalls;

static const char *family(const char *call)
{
    if (strstr(call, "write"))
        return "write";
    if (strncmp(call, "rename", 6) == 0)
        return "rename";
    if (strncmp(call, "link", 4) == 0)
        return "link";
    return call;
}

static void logFault(const char *call, const char *path)
{
    const char *log = getenv("NOCTAVOX_FAULT_LOG");
    if (!log || !*log)
        return;
    /* Raw system calls: the log must not go through the write this library replaces. */
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[4200];
    const int n = snprintf(line, sizeof line, "%s %s\n", call, path ? path : "");
    if (n > 0)
        syscall(SYS_write, fd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
    syscall(SYS_close, fd);
}

/* Whether this call on path (two paths for a rename or link) is the one to fail. */
static int shouldFail(const char *call, const char *path, const char *otherPath)
{
    const char *chosen = getenv("NOCTAVOX_FAULT_CALL");
    if (!chosen || strcmp(chosen, family(call)) != 0)
        return 0;
    const char *part = getenv("NOCTAVOX_FAULT_PATH");
    if (part && *part && !(path && strstr(path, part)) && !(otherPath && strstr(otherPath, part)))
        return 0;
    const long n = atomic_fetch_add(&matchingCalls, 1) + 1;
    const char *nth = getenv("NOCTAVOX_FAULT_NTH");
    if (nth && *nth && atol(nth) != n)
        return 0;
    logFault(call, path);
    return 1;
}

static int shouldFailFd(const char *call, int fd)
{
    const char *chosen = getenv("NOCTAVOX_FAULT_CALL");
    if (!chosen || strcmp(chosen, family(call)) != 0)
        return 0;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = '\0';
    return shouldFail(call, path, NULL);
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

ssize_t write(int fd, const void *buf, size_t count)
{
    if (shouldFailFd("write", fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(write)(fd, buf, count);
}

ssize_t writev(int fd, const struct iovec *iov, int iovcnt)
{
    if (shouldFailFd("writev", fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(writev)(fd, iov, iovcnt);
}

ssize_t pwrite(int fd, const void *buf, size_t count, off_t offset)
{
    if (shouldFailFd("pwrite", fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(pwrite)(fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t count, off64_t offset)
{
    if (shouldFailFd("pwrite64", fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(pwrite64)(fd, buf, count, offset);
}

ssize_t pwritev(int fd, const struct iovec *iov, int iovcnt, off_t offset)
{
    if (shouldFailFd("pwritev", fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(pwritev)(fd, iov, iovcnt, offset);
}

int fsync(int fd)
{
    if (shouldFailFd("fsync", fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(fsync)(fd);
}

int fdatasync(int fd)
{
    if (shouldFailFd("fdatasync", fd)) {
        errno = EIO;
        return -1;
    }
    return REAL(fdatasync)(fd);
}

int rename(const char *oldpath, const char *newpath)
{
    if (shouldFail("rename", oldpath, newpath)) {
        errno = EIO;
        return -1;
    }
    return REAL(rename)(oldpath, newpath);
}

int renameat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath)
{
    if (shouldFail("renameat", oldpath, newpath)) {
        errno = EIO;
        return -1;
    }
    return REAL(renameat)(olddirfd, oldpath, newdirfd, newpath);
}

int renameat2(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, unsigned int flags)
{
    if (shouldFail("renameat2", oldpath, newpath)) {
        errno = EIO;
        return -1;
    }
    return REAL(renameat2)(olddirfd, oldpath, newdirfd, newpath, flags);
}

int link(const char *oldpath, const char *newpath)
{
    if (shouldFail("link", oldpath, newpath)) {
        errno = EIO;
        return -1;
    }
    return REAL(link)(oldpath, newpath);
}

int linkat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, int flags)
{
    if (shouldFail("linkat", oldpath, newpath)) {
        errno = EIO;
        return -1;
    }
    return REAL(linkat)(olddirfd, oldpath, newdirfd, newpath, flags);
}
