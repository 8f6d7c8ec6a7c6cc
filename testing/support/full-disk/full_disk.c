// A really full disk for tests, without root or mount rights: the write
// calls of a process are interposed, and for a file under a watched folder
// they fail with ENOSPC while the folder is full, as a phone's full flash
// fails them (every file and every process at once, a database's journal
// and the log writer included).
//
// Loaded by LD_PRELOAD into a child process, or linked into a test program
// (qeltest/FullDisk.h). Folders are watched from QEL_FULL_DISK (absolute
// paths, ':' between them) at load, or by qel_full_disk_watch. A folder is
// full while the file "<folder>.full-disk" beside it exists: empty (or 0),
// nothing more can be written; a number, the bytes still free, taken by
// the writes of every process until none is left (a write longer than what
// is left writes what is left). Any process may fill or empty a folder at
// any time by making or removing that file; each call reads it afresh.
//
// While a folder is full: write, pwrite, writev and pwritev of at least a
// byte to a regular file under it, fallocate and posix_fallocate,
// ftruncate and truncate past the end, copy_file_range and sendfile into
// it fail with ENOSPC; fsync, fdatasync and sync_file_range of a file under
// it open for writing fail with ENOSPC; statvfs and statfs (and their fd
// forms) report the free bytes left (0). Files and folders can still be
// made, renamed, shrunk and removed, and what is there read. Writes
// through a memory map, and what glibc's stdio writes for itself (fwrite,
// fprintf), are not seen.
//
// Built without the sanitizers: a python child loads it as it is, and in a
// sanitized program the sanitizer's own interceptors come first and call
// these as the next definition.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#define EXPORT __attribute__((visibility("default")))

// --- The next definition of each call (the C library's) ----------------

static void* Next(const char* name, void* _Atomic* slot)
{
    void* p = atomic_load_explicit(slot, memory_order_acquire);
    if (p == NULL) {
        p = dlsym(RTLD_NEXT, name);
        atomic_store_explicit(slot, p, memory_order_release);
    }
    return p;
}

#define NEXT(name)                                                  \
    static void* _Atomic next_##name##_slot;                        \
    static __typeof__(&name) next_##name(void)                      \
    {                                                               \
        return (__typeof__(&name))Next(#name, &next_##name##_slot); \
    }

NEXT(write)
NEXT(pwrite)
NEXT(pwrite64)
NEXT(writev)
NEXT(pwritev)
NEXT(pwritev64)
NEXT(pwritev2)
NEXT(pwritev64v2)
NEXT(ftruncate)
NEXT(ftruncate64)
NEXT(truncate)
NEXT(truncate64)
NEXT(fallocate)
NEXT(fallocate64)
NEXT(posix_fallocate)
NEXT(posix_fallocate64)
NEXT(fsync)
NEXT(fdatasync)
NEXT(sync_file_range)
NEXT(copy_file_range)
NEXT(sendfile)
NEXT(sendfile64)
NEXT(statvfs)
NEXT(statvfs64)
NEXT(fstatvfs)
NEXT(fstatvfs64)
NEXT(statfs)
NEXT(statfs64)
NEXT(fstatfs)
NEXT(fstatfs64)

// --- Watched folders ------------------------------------------------------

// Slots are only ever added (a folder watched again takes its old slot),
// so a reader needs no lock: it sees a slot whole once `used` counts it.
#define MAX_FOLDERS 64
struct Folder {
    char path[PATH_MAX];
    size_t length;
    atomic_int watched;
};
static struct Folder folders[MAX_FOLDERS];
static atomic_int used;
static pthread_mutex_t adding = PTHREAD_MUTEX_INITIALIZER;

// The folder's path as the system names its files (links resolved); the
// path itself, trailing slashes dropped, when it does not exist (yet).
static int Resolve(const char* path, char* out)
{
    if (path == NULL || path[0] != '/') return -1;
    if (realpath(path, out) == NULL) {
        size_t n = strlen(path);
        if (n >= PATH_MAX) return -1;
        memcpy(out, path, n + 1);
        while (n > 1 && out[n - 1] == '/') out[--n] = '\0';
    }
    return strcmp(out, "/") == 0 ? -1 : 0;
}

EXPORT int qel_full_disk_watch(const char* folder)
{
    char path[PATH_MAX];
    if (Resolve(folder, path) != 0) return -1;
    pthread_mutex_lock(&adding);
    int count = atomic_load(&used), i = 0;
    while (i < count && strcmp(folders[i].path, path) != 0) ++i;
    if (i == count) {
        if (count == MAX_FOLDERS) {
            pthread_mutex_unlock(&adding);
            return -1;
        }
        strcpy(folders[i].path, path);
        folders[i].length = strlen(path);
        atomic_store(&used, count + 1);
    }
    atomic_store(&folders[i].watched, 1);
    pthread_mutex_unlock(&adding);
    return 0;
}

EXPORT void qel_full_disk_unwatch(const char* folder)
{
    char path[PATH_MAX];
    if (Resolve(folder, path) != 0) return;
    int count = atomic_load(&used);
    for (int i = 0; i < count; ++i)
        if (strcmp(folders[i].path, path) == 0) atomic_store(&folders[i].watched, 0);
}

__attribute__((constructor)) static void WatchFromEnvironment(void)
{
    const char* list = getenv("QEL_FULL_DISK");
    if (list == NULL) return;
    char one[PATH_MAX];
    while (*list != '\0') {
        const char* end = strchr(list, ':');
        size_t n = end != NULL ? (size_t)(end - list) : strlen(list);
        if (n > 0 && n < sizeof one) {
            memcpy(one, list, n);
            one[n] = '\0';
            qel_full_disk_watch(one);
        }
        list += n;
        if (*list == ':') ++list;
    }
}

// The watched folder holding the resolved path, -1 for none.
static int FolderOfResolved(const char* path)
{
    int count = atomic_load_explicit(&used, memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const struct Folder* f = &folders[i];
        if (!atomic_load(&f->watched)) continue;
        if (strncmp(path, f->path, f->length) == 0 && (path[f->length] == '/' || path[f->length] == '\0')) return i;
    }
    return -1;
}

static int AnyWatched(void)
{
    return atomic_load_explicit(&used, memory_order_acquire) > 0;
}

// The watched folder of an open regular file (-1 for none, or for a pipe,
// socket or device); errno is kept.
static int FolderOfFd(int fd, int needWritable)
{
    if (!AnyWatched() || fd < 0) return -1;
    int saved = errno, found = -1;
    char link[64], target[PATH_MAX + 16];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    struct stat st;
    if (n > 0 && target[0] == '/' && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        target[n] = '\0';
        found = FolderOfResolved(target);
        if (found >= 0 && needWritable && (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) found = -1;
    }
    errno = saved;
    return found;
}

// The watched folder of a file named by path (-1 for none); errno is kept.
static int FolderOfPath(const char* path)
{
    if (!AnyWatched() || path == NULL) return -1;
    int saved = errno, found = -1;
    char resolved[PATH_MAX];
    if (realpath(path, resolved) != NULL) found = FolderOfResolved(resolved);
    errno = saved;
    return found;
}

// --- The switch beside each folder ----------------------------------------

#define ROOM_UNLIMITED (-1LL)

static void SwitchPath(int folder, char* out)
{
    snprintf(out, PATH_MAX + 16, "%s.full-disk", folders[folder].path);
}

static long long ParseRoom(const char* text, ssize_t n)
{
    long long room = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) room = room * 10 + (text[i] - '0');
    return room;
}

// The bytes a folder still takes by its switch: ROOM_UNLIMITED when it is
// not full.
static long long RoomBySwitch(const char* path)
{
    int saved = errno;
    char text[32];
    long long room = ROOM_UNLIMITED;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n = read(fd, text, sizeof text);
        room = ParseRoom(text, n > 0 ? n : 0);
        close(fd);
    }
    errno = saved;
    return room;
}

static long long Room(int folder)
{
    char path[PATH_MAX + 16];
    SwitchPath(folder, path);
    return RoomBySwitch(path);
}

// Takes up to `want` bytes of the folder's room (all of them or none when
// !partial) and returns what it took; every process takes under one lock.
static long long Take(int folder, long long want, int partial)
{
    int saved = errno;
    char path[PATH_MAX + 16], text[32];
    SwitchPath(folder, path);
    long long granted = want;
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd >= 0 && flock(fd, LOCK_EX) == 0) {
        ssize_t n = pread(fd, text, sizeof text, 0);
        long long room = ParseRoom(text, n > 0 ? n : 0);
        granted = want <= room ? want : (partial ? room : 0);
        if (granted > 0) {
            int length = snprintf(text, sizeof text, "%lld", room - granted);
            next_pwrite()(fd, text, (size_t)length, 0);
            next_ftruncate()(fd, length);
        }
    }
    if (fd >= 0) close(fd);
    errno = saved;
    return granted;
}

static int NoSpace(void)
{
    errno = ENOSPC;
    return -1;
}

// --- Writes -----------------------------------------------------------------

// The bytes a write of count may write to fd: count when fd is not under a
// full folder, 0 when none may be.
static size_t Allowed(int fd, size_t count)
{
    if (count == 0) return 0;
    int folder = FolderOfFd(fd, 0);
    if (folder < 0 || Room(folder) == ROOM_UNLIMITED) return count;
    return (size_t)Take(folder, (long long)count, 1);
}

EXPORT ssize_t write(int fd, const void* buffer, size_t count)
{
    size_t allowed = Allowed(fd, count);
    if (count > 0 && allowed == 0) return NoSpace();
    return next_write()(fd, buffer, allowed);
}

EXPORT ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    size_t allowed = Allowed(fd, count);
    if (count > 0 && allowed == 0) return NoSpace();
    return next_pwrite()(fd, buffer, allowed, offset);
}

EXPORT ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    size_t allowed = Allowed(fd, count);
    if (count > 0 && allowed == 0) return NoSpace();
    return next_pwrite64()(fd, buffer, allowed, offset);
}

static size_t Total(const struct iovec* iov, int count)
{
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += iov[i].iov_len;
    return total;
}

// The first `allowed` bytes of a vector written in parts (offset < 0: at
// the file's position), for a write that only part of fits.
static ssize_t WritePart(int fd, const struct iovec* iov, int count, size_t allowed, off64_t offset)
{
    ssize_t done = 0;
    for (int i = 0; i < count && allowed > 0; ++i) {
        size_t part = iov[i].iov_len < allowed ? iov[i].iov_len : allowed;
        ssize_t n = offset < 0 ? next_write()(fd, iov[i].iov_base, part)
                               : next_pwrite64()(fd, iov[i].iov_base, part, offset + done);
        if (n < 0) return done > 0 ? done : -1;
        done += n;
        allowed -= (size_t)n;
        if ((size_t)n < part) break;
    }
    return done;
}

#define VECTOR_WRITE(call, offset, ...)                              \
    size_t total = Total(iov, count);                                \
    size_t allowed = Allowed(fd, total);                             \
    if (total > 0 && allowed == 0) return NoSpace();                 \
    if (allowed < total) return WritePart(fd, iov, count, allowed, offset); \
    return next_##call()(fd, iov, count, ##__VA_ARGS__)

EXPORT ssize_t writev(int fd, const struct iovec* iov, int count)
{
    VECTOR_WRITE(writev, -1);
}

EXPORT ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset)
{
    VECTOR_WRITE(pwritev, offset, offset);
}

EXPORT ssize_t pwritev64(int fd, const struct iovec* iov, int count, off64_t offset)
{
    VECTOR_WRITE(pwritev64, offset, offset);
}

EXPORT ssize_t pwritev2(int fd, const struct iovec* iov, int count, off_t offset, int flags)
{
    VECTOR_WRITE(pwritev2, offset, offset, flags);
}

EXPORT ssize_t pwritev64v2(int fd, const struct iovec* iov, int count, off64_t offset, int flags)
{
    VECTOR_WRITE(pwritev64v2, offset, offset, flags);
}

EXPORT ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count,
                               unsigned int flags)
{
    size_t allowed = Allowed(out, count);
    if (count > 0 && allowed == 0) return NoSpace();
    return next_copy_file_range()(in, inOffset, out, outOffset, allowed, flags);
}

EXPORT ssize_t sendfile(int out, int in, off_t* offset, size_t count)
{
    size_t allowed = Allowed(out, count);
    if (count > 0 && allowed == 0) return NoSpace();
    return next_sendfile()(out, in, offset, allowed);
}

EXPORT ssize_t sendfile64(int out, int in, off64_t* offset, size_t count)
{
    size_t allowed = Allowed(out, count);
    if (count > 0 && allowed == 0) return NoSpace();
    return next_sendfile64()(out, in, offset, allowed);
}

// --- Extending, allocating and syncing ------------------------------------

// True when growing the file to length would meet a full folder.
static int ExtendsIntoFull(int folder, off64_t size, off64_t length)
{
    return folder >= 0 && length > size && Room(folder) == 0;
}

static int FdExtendsIntoFull(int fd, off64_t length)
{
    int folder = FolderOfFd(fd, 0);
    struct stat st;
    return folder >= 0 && fstat(fd, &st) == 0 && ExtendsIntoFull(folder, st.st_size, length);
}

static int PathExtendsIntoFull(const char* path, off64_t length)
{
    int folder = FolderOfPath(path);
    struct stat st;
    return folder >= 0 && stat(path, &st) == 0 && S_ISREG(st.st_mode) && ExtendsIntoFull(folder, st.st_size, length);
}

EXPORT int ftruncate(int fd, off_t length)
{
    return FdExtendsIntoFull(fd, length) ? NoSpace() : next_ftruncate()(fd, length);
}

EXPORT int ftruncate64(int fd, off64_t length)
{
    return FdExtendsIntoFull(fd, length) ? NoSpace() : next_ftruncate64()(fd, length);
}

EXPORT int truncate(const char* path, off_t length)
{
    return PathExtendsIntoFull(path, length) ? NoSpace() : next_truncate()(path, length);
}

EXPORT int truncate64(const char* path, off64_t length)
{
    return PathExtendsIntoFull(path, length) ? NoSpace() : next_truncate64()(path, length);
}

// 0 when the allocation may go ahead (its bytes taken), else ENOSPC.
static int AllocationRefused(int fd, int mode, off64_t length)
{
    if (mode & (FALLOC_FL_PUNCH_HOLE | FALLOC_FL_COLLAPSE_RANGE)) return 0;
    int folder = FolderOfFd(fd, 0);
    if (folder < 0 || length <= 0 || Room(folder) == ROOM_UNLIMITED) return 0;
    return Take(folder, length, 0) == length ? 0 : ENOSPC;
}

EXPORT int fallocate(int fd, int mode, off_t offset, off_t length)
{
    int refused = AllocationRefused(fd, mode, length);
    if (refused) return NoSpace();
    return next_fallocate()(fd, mode, offset, length);
}

EXPORT int fallocate64(int fd, int mode, off64_t offset, off64_t length)
{
    int refused = AllocationRefused(fd, mode, length);
    if (refused) return NoSpace();
    return next_fallocate64()(fd, mode, offset, length);
}

// posix_fallocate answers its error rather than setting errno.
EXPORT int posix_fallocate(int fd, off_t offset, off_t length)
{
    int refused = AllocationRefused(fd, 0, length);
    return refused ? refused : next_posix_fallocate()(fd, offset, length);
}

EXPORT int posix_fallocate64(int fd, off64_t offset, off64_t length)
{
    int refused = AllocationRefused(fd, 0, length);
    return refused ? refused : next_posix_fallocate64()(fd, offset, length);
}

static int SyncRefused(int fd)
{
    int folder = FolderOfFd(fd, 1);
    return folder >= 0 && Room(folder) == 0;
}

EXPORT int fsync(int fd)
{
    return SyncRefused(fd) ? NoSpace() : next_fsync()(fd);
}

EXPORT int fdatasync(int fd)
{
    return SyncRefused(fd) ? NoSpace() : next_fdatasync()(fd);
}

EXPORT int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags)
{
    return SyncRefused(fd) ? NoSpace() : next_sync_file_range()(fd, offset, count, flags);
}

// --- Free space -----------------------------------------------------------

// The free blocks of `unit` bytes a folder's room makes (-1: as it is).
static long long FreeBlocks(int folder, unsigned long unit)
{
    if (folder < 0) return -1;
    long long room = Room(folder);
    if (room == ROOM_UNLIMITED) return -1;
    return unit > 0 ? room / (long long)unit : 0;
}

#define REPORT_FREE(result, buffer, folder, unit)               \
    do {                                                         \
        long long blocks = (result) == 0 ? FreeBlocks((folder), (unit)) : -1; \
        if (blocks >= 0) {                                       \
            if ((unsigned long long)blocks < (buffer)->f_bfree) (buffer)->f_bfree = blocks; \
            if ((unsigned long long)blocks < (buffer)->f_bavail) (buffer)->f_bavail = blocks; \
        }                                                        \
    } while (0)

EXPORT int statvfs(const char* path, struct statvfs* buffer)
{
    int r = next_statvfs()(path, buffer);
    REPORT_FREE(r, buffer, FolderOfPath(path), buffer->f_frsize);
    return r;
}

EXPORT int statvfs64(const char* path, struct statvfs64* buffer)
{
    int r = next_statvfs64()(path, buffer);
    REPORT_FREE(r, buffer, FolderOfPath(path), buffer->f_frsize);
    return r;
}

// Folders are asked about by descriptor too (an open folder, not only a
// regular file).
static int FolderOfAnyFd(int fd)
{
    if (!AnyWatched() || fd < 0) return -1;
    int saved = errno, found = -1;
    char link[64], target[PATH_MAX + 16];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, target, sizeof target - 1);
    if (n > 0 && target[0] == '/') {
        target[n] = '\0';
        found = FolderOfResolved(target);
    }
    errno = saved;
    return found;
}

EXPORT int fstatvfs(int fd, struct statvfs* buffer)
{
    int r = next_fstatvfs()(fd, buffer);
    REPORT_FREE(r, buffer, FolderOfAnyFd(fd), buffer->f_frsize);
    return r;
}

EXPORT int fstatvfs64(int fd, struct statvfs64* buffer)
{
    int r = next_fstatvfs64()(fd, buffer);
    REPORT_FREE(r, buffer, FolderOfAnyFd(fd), buffer->f_frsize);
    return r;
}

EXPORT int statfs(const char* path, struct statfs* buffer)
{
    int r = next_statfs()(path, buffer);
    REPORT_FREE(r, buffer, FolderOfPath(path), (unsigned long)buffer->f_bsize);
    return r;
}

EXPORT int statfs64(const char* path, struct statfs64* buffer)
{
    int r = next_statfs64()(path, buffer);
    REPORT_FREE(r, buffer, FolderOfPath(path), (unsigned long)buffer->f_bsize);
    return r;
}

EXPORT int fstatfs(int fd, struct statfs* buffer)
{
    int r = next_fstatfs()(fd, buffer);
    REPORT_FREE(r, buffer, FolderOfAnyFd(fd), (unsigned long)buffer->f_bsize);
    return r;
}

EXPORT int fstatfs64(int fd, struct statfs64* buffer)
{
    int r = next_fstatfs64()(fd, buffer);
    REPORT_FREE(r, buffer, FolderOfAnyFd(fd), (unsigned long)buffer->f_bsize);
    return r;
}

// --- Filling and emptying, for qeltest::FullDisk ----------------------------

// The file that makes `folder` full, beside it.
EXPORT int qel_full_disk_switch(const char* folder, char* out, size_t size)
{
    char path[PATH_MAX];
    if (Resolve(folder, path) != 0) return -1;
    return snprintf(out, size, "%s.full-disk", path) < (int)size ? 0 : -1;
}

// Fills the folder, `room` bytes still free (0: none), for every process:
// the number is written aside and renamed, so no one reads half of it.
EXPORT int qel_full_disk_fill(const char* folder, unsigned long long room)
{
    char path[PATH_MAX + 16], aside[PATH_MAX + 32], text[32];
    if (qel_full_disk_switch(folder, path, sizeof path) != 0) return -1;
    snprintf(aside, sizeof aside, "%s.%d", path, (int)getpid());
    int length = snprintf(text, sizeof text, "%llu", room);
    int fd = open(aside, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    int ok = next_write()(fd, text, (size_t)length) == length;
    close(fd);
    if (!ok || rename(aside, path) != 0) {
        unlink(aside);
        return -1;
    }
    return 0;
}

EXPORT int qel_full_disk_empty(const char* folder)
{
    char path[PATH_MAX + 16];
    if (qel_full_disk_switch(folder, path, sizeof path) != 0) return -1;
    return unlink(path) == 0 || errno == ENOENT ? 0 : -1;
}

// The bytes the folder still takes, -1 when it is not full.
EXPORT long long qel_full_disk_room(const char* folder)
{
    char path[PATH_MAX + 16];
    if (qel_full_disk_switch(folder, path, sizeof path) != 0) return -1;
    return RoomBySwitch(path);
}

// This library's file, for a child's LD_PRELOAD.
EXPORT const char* qel_full_disk_library(void)
{
    static char path[PATH_MAX];
    Dl_info info;
    if (path[0] == '\0' && dladdr((void*)&qel_full_disk_library, &info) != 0 && info.dli_fname != NULL)
        realpath(info.dli_fname, path);
    return path;
}
