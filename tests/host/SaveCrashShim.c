/* Ends a process as a crash would, in the middle of a save, makes the save's renames or
 * other steps fail, and takes hard links away. Preloaded into gamehost by SaveCrashStory.sh, and linked into
 * the program of SaveCrashMatrixTest.cpp, whose children arm it before the save's commit.
 * SaveCrashReset() counts from nothing again, and lets files change again, for a process that
 * arms it in turn.
 * Each call is hooked by path and relative to a folder's handle (rename and renameat,
 * renameat2, link and linkat, unlink and unlinkat); a name relative to a handle is read as
 * the folder's path and the name.
 *   SAVE_CRASH_PATH   the save: a rename whose source or target starts with it is counted
 *   SAVE_CRASH_STEPS  set: a hard link or a removal of such a file is counted too, a step as
 *                     a rename is
 *   SAVE_CRASH_AFTER  N: the process is killed (SIGKILL) once its Nth counted rename (or
 *                     step) is done; 0: at its first, before it is done
 *   SAVE_CRASH_STOP   set: where SAVE_CRASH_AFTER would kill the process, its files stop
 *                     instead: from there every change to a file (a rename, a link, a removal,
 *                     a file or folder made, a file opened to write) fails with EIO and changes
 *                     nothing, the step it stops at too when it stops before it. The process goes
 *                     on and returns, having left its files as the kill would.
 *                     SaveCrashOnStop(HOOK) has HOOK called as they stop.
 * SaveCrashOnStep(HOOK) has HOOK called with 0 just before the first counted rename (or step),
 * and with N once the Nth is done: where SAVE_CRASH_AFTER N would end the process.
 *   SAVE_CRASH_COUNT  a file each counted rename (or step) appends a line to (how many a
 *                     save does): its number, its kind and its path
 *   SAVE_CRASH_COPY_AFTER N, SAVE_CRASH_COPY_SUFFIX TAIL: once the Nth counted rename (or
 *                     step) is done, each file of the save's folder whose name begins with the
 *                     save's and ends with TAIL is replaced by a copy of itself (another inode),
 *                     as a user's restore would
 *   SAVE_CRASH_FAIL_AT N: the Nth counted rename (or step) tried fails with EIO, undone, and
 *                     no other
 *   SAVE_CRASH_FAIL_FROM N: the Nth counted rename tried and every one after fail with EIO,
 *                     undone
 *   SAVE_CRASH_FAIL_UNLINK set: once a rename (or step) failed so, removing a file whose path starts
 *                     with the save fails with EIO too
 *   SAVE_CRASH_NO_LINK set: a hard link fails with EPERM, as on a file system without them
 *   SAVE_CRASH_NO_NOREPLACE set: RENAME_NOREPLACE fails with EINVAL, as where it is not known
 *   SAVE_CRASH_NO_SYNC set: syncing a file or a folder does nothing (a process killed loses
 *                     nothing the system holds; only a machine's end would)
 *   SAVE_CRASH_FAIL_UNLINK_OF PATH: removing the file PATH fails with EPERM, as for an
 *                     immutable file, whatever else is armed
 *   SAVE_CRASH_FAIL_FOLDER_SYNC N: the Nth sync of a folder fails with EIO; 0: every one
 *   SAVE_CRASH_FOLDER_SYNC_ERROR EINVAL: those syncs fail with EINVAL instead, as where the
 *                     file system syncs no folder
 *   SAVE_CRASH_NO_TMPFILE set: an unnamed file (O_TMPFILE) fails with EOPNOTSUPP, as on a
 *                     file system without them
 *   SAVE_CRASH_READDIR_FAILS FOLDER: reading the folder FOLDER (its real path) stops part-way,
 *                     as on a failing disk: past its first entry, readdir fails with EIO */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int counted = 0;
static int tried = 0;
static int triedSteps = 0;
static int failing = 0;
static int folderSyncs = 0;
static int stopped = 0;
static void (*onStop)(void) = NULL;
static void (*onStep)(int) = NULL;
static int first = 0;

/* The path `name` names relative to the folder handle `folder`, in `path`. */
static const char* Resolved(int folder, const char* name, char* path, size_t size)
{
    if (!name || name[0] == '/' || folder == AT_FDCWD)
        return name ? name : "";
    char handle[64];
    snprintf(handle, sizeof handle, "/proc/self/fd/%d", folder);
    const ssize_t length = readlink(handle, path, size - 1);
    if (length <= 0)
        return name;
    snprintf(path + length, size - (size_t)length, "/%s", name);
    return path;
}

static int StartsWithSave(const char* path)
{
    const char* save = getenv("SAVE_CRASH_PATH");
    return save && *save && strncmp(path, save, strlen(save)) == 0;
}

static int OfTheSave(int fromFolder, const char* from, int toFolder, const char* to)
{
    char fromPath[PATH_MAX + 256], toPath[PATH_MAX + 256];
    return StartsWithSave(Resolved(fromFolder, from, fromPath, sizeof fromPath)) ||
           StartsWithSave(Resolved(toFolder, to, toPath, sizeof toPath));
}

/* Counts from nothing again, and lets files change again: a process that arms the shim in turn. */
void SaveCrashReset(void)
{
    counted = tried = triedSteps = failing = folderSyncs = stopped = first = 0;
}

void SaveCrashOnStep(void (*hook)(int))
{
    onStep = hook;
}

void SaveCrashOnStop(void (*hook)(void))
{
    onStop = hook;
}

/* Ends the process where SAVE_CRASH_AFTER says: killed, or its files stopped
 * (SAVE_CRASH_STOP). */
static void End(void)
{
    if (!getenv("SAVE_CRASH_STOP"))
        raise(SIGKILL);
    stopped = 1;
    if (onStop)
        onStop();
}

/* Nonzero, errno EIO, once the files stopped: the change asked for is not made. */
static int Stopped(void)
{
    if (stopped)
        errno = EIO;
    return stopped;
}

/* Whether a link or a removal of the save's file `mine` marks is a counted step. */
static int Step(int mine)
{
    return mine && getenv("SAVE_CRASH_STEPS") != NULL;
}

/* Nonzero when the counted step (a rename unless `other`) is to fail (SAVE_CRASH_FAIL_FROM,
 * SAVE_CRASH_FAIL_AT). */
static int Before(int mine, int other)
{
    if (mine && !first && onStep)
        onStep(0);
    first = first || mine;
    const char* after = getenv("SAVE_CRASH_AFTER");
    if (mine && after && atoi(after) == 0) {
        End();
        return Stopped();
    }
    const char* at = getenv("SAVE_CRASH_FAIL_AT");
    if (mine && at && ++triedSteps == atoi(at)) {
        failing = 1;
        errno = EIO;
        return 1;
    }
    const char* from_nth = getenv("SAVE_CRASH_FAIL_FROM");
    if (mine && !other && from_nth && ++tried >= atoi(from_nth)) {
        failing = 1;
        errno = EIO;
        return 1;
    }
    return 0;
}

/* Replaces each file of the save's folder named as SAVE_CRASH_COPY_SUFFIX says by a copy. */
static void CopyNamed(void)
{
    const char* save = getenv("SAVE_CRASH_PATH");
    const char* tail = getenv("SAVE_CRASH_COPY_SUFFIX");
    const char* slash = save ? strrchr(save, '/') : NULL;
    if (!slash || !tail)
        return;
    char folder[PATH_MAX];
    snprintf(folder, sizeof folder, "%.*s", (int)(slash - save), save);
    DIR* listed = opendir(folder);
    for (struct dirent* entry; listed && (entry = readdir(listed)) != NULL;) {
        const size_t length = strlen(entry->d_name), tailLength = strlen(tail);
        if (strncmp(entry->d_name, slash + 1, strlen(slash + 1)) != 0 || length < tailLength ||
            strcmp(entry->d_name + length - tailLength, tail) != 0)
            continue;
        char path[PATH_MAX + 256], copy[PATH_MAX + 256 + 8];
        snprintf(path, sizeof path, "%s/%s", folder, entry->d_name);
        snprintf(copy, sizeof copy, "%s.copy", path);
        FILE* in = fopen(path, "rb");
        FILE* out = fopen(copy, "wb");
        char bytes[4096];
        for (size_t got; in && out && (got = fread(bytes, 1, sizeof bytes, in)) > 0;)
            fwrite(bytes, 1, got, out);
        if (in)
            fclose(in);
        if (out)
            fclose(out);
        ((int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename"))(copy, path);
    }
    if (listed)
        closedir(listed);
}

static void After(int mine, const char* kind, int folder, const char* name)
{
    if (!mine)
        return;
    ++counted;
    if (onStep)
        onStep(counted);
    const char* count = getenv("SAVE_CRASH_COUNT");
    if (count) {
        FILE* file = fopen(count, "a");
        char path[PATH_MAX + 256];
        if (file) {
            fprintf(file, "%d %s %s\n", counted, kind, Resolved(folder, name, path, sizeof path));
            fclose(file);
        }
    }
    const char* copyAfter = getenv("SAVE_CRASH_COPY_AFTER");
    if (copyAfter && atoi(copyAfter) == counted)
        CopyNamed();
    const char* after = getenv("SAVE_CRASH_AFTER");
    if (after && atoi(after) == counted)
        End();
}

int rename(const char* from, const char* to)
{
    if (Stopped())
        return -1;
    const int mine = OfTheSave(AT_FDCWD, from, AT_FDCWD, to);
    if (Before(mine, 0))
        return -1;
    const int result = ((int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename"))(from, to);
    After(mine && result == 0, "rename", AT_FDCWD, to);
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    if (Stopped())
        return -1;
    const int mine = OfTheSave(fromFolder, from, toFolder, to);
    if (Before(mine, 0))
        return -1;
    const int result =
        ((int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat"))(fromFolder, from, toFolder, to);
    After(mine && result == 0, "rename", toFolder, to);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    if (Stopped())
        return -1;
    if ((flags & RENAME_NOREPLACE) && getenv("SAVE_CRASH_NO_NOREPLACE")) {
        errno = EINVAL;
        return -1;
    }
    const int mine = OfTheSave(fromFolder, from, toFolder, to);
    if (Before(mine, 0))
        return -1;
    const int result = ((int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2"))(
        fromFolder, from, toFolder, to, flags);
    After(mine && result == 0, "rename", toFolder, to);
    return result;
}

int link(const char* from, const char* to)
{
    if (Stopped())
        return -1;
    if (getenv("SAVE_CRASH_NO_LINK")) {
        errno = EPERM;
        return -1;
    }
    const int mine = Step(OfTheSave(AT_FDCWD, from, AT_FDCWD, to));
    if (Before(mine, 1))
        return -1;
    const int result = ((int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link"))(from, to);
    After(mine && result == 0, "link", AT_FDCWD, to);
    return result;
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    if (Stopped())
        return -1;
    if (getenv("SAVE_CRASH_NO_LINK")) {
        errno = EPERM;
        return -1;
    }
    const int mine = Step(OfTheSave(fromFolder, from, toFolder, to));
    if (Before(mine, 1))
        return -1;
    const int result = ((int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat"))(
        fromFolder, from, toFolder, to, flags);
    After(mine && result == 0, "link", toFolder, to);
    return result;
}

/* Nonzero when removing the file is to fail (SAVE_CRASH_FAIL_UNLINK). */
static int UnlinkFails(int folder, const char* path)
{
    const char* immutable = getenv("SAVE_CRASH_FAIL_UNLINK_OF");
    char named[PATH_MAX + 256];
    if (immutable && *immutable && strcmp(Resolved(folder, path, named, sizeof named), immutable) == 0) {
        errno = EPERM;
        return 1;
    }
    if (!failing || !getenv("SAVE_CRASH_FAIL_UNLINK") || !OfTheSave(folder, path, AT_FDCWD, ""))
        return 0;
    errno = EIO;
    return 1;
}

int unlink(const char* path)
{
    if (Stopped())
        return -1;
    if (UnlinkFails(AT_FDCWD, path))
        return -1;
    const int mine = Step(OfTheSave(AT_FDCWD, path, AT_FDCWD, ""));
    if (Before(mine, 1))
        return -1;
    const int result = ((int (*)(const char*))dlsym(RTLD_NEXT, "unlink"))(path);
    After(mine && result == 0, "unlink", AT_FDCWD, path);
    return result;
}

int unlinkat(int folder, const char* path, int flags)
{
    if (Stopped())
        return -1;
    if (!(flags & AT_REMOVEDIR) && UnlinkFails(folder, path))
        return -1;
    const int mine = Step(!(flags & AT_REMOVEDIR) && OfTheSave(folder, path, AT_FDCWD, ""));
    if (Before(mine, 1))
        return -1;
    const int result = ((int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat"))(folder, path, flags);
    After(mine && result == 0, "unlink", folder, path);
    return result;
}

int openat(int folder, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (((flags & (O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)) || (flags & O_TMPFILE) == O_TMPFILE) && Stopped())
        return -1;
    if ((flags & O_TMPFILE) == O_TMPFILE && getenv("SAVE_CRASH_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ((int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat"))(folder, path, flags, mode);
}

int mkdirat(int folder, const char* path, mode_t mode)
{
    if (Stopped())
        return -1;
    return ((int (*)(int, const char*, mode_t))dlsym(RTLD_NEXT, "mkdirat"))(folder, path, mode);
}

int mkdir(const char* path, mode_t mode)
{
    if (Stopped())
        return -1;
    return ((int (*)(const char*, mode_t))dlsym(RTLD_NEXT, "mkdir"))(path, mode);
}

/* Nonzero when syncing `fd`, a folder, is to fail (SAVE_CRASH_FAIL_FOLDER_SYNC). */
static int FolderSyncFails(int fd)
{
    const char* nth = getenv("SAVE_CRASH_FAIL_FOLDER_SYNC");
    struct stat info;
    if (!nth || fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode))
        return 0;
    ++folderSyncs;
    if (atoi(nth) != 0 && atoi(nth) != folderSyncs)
        return 0;
    const char* error = getenv("SAVE_CRASH_FOLDER_SYNC_ERROR");
    errno = error && strcmp(error, "EINVAL") == 0 ? EINVAL : EIO;
    return 1;
}

int fsync(int fd)
{
    if (FolderSyncFails(fd))
        return -1;
    if (getenv("SAVE_CRASH_NO_SYNC"))
        return 0;
    return ((int (*)(int))dlsym(RTLD_NEXT, "fsync"))(fd);
}

int fdatasync(int fd)
{
    if (getenv("SAVE_CRASH_NO_SYNC"))
        return 0;
    return ((int (*)(int))dlsym(RTLD_NEXT, "fdatasync"))(fd);
}

/* Nonzero, errno EIO, where reading `dir` is to stop here (SAVE_CRASH_READDIR_FAILS). */
static int ReadStops(DIR* dir)
{
    const char* failing = getenv("SAVE_CRASH_READDIR_FAILS");
    char handle[64], path[PATH_MAX];
    if (!failing || !*failing || telldir(dir) == 0)
        return 0;
    snprintf(handle, sizeof handle, "/proc/self/fd/%d", dirfd(dir));
    const ssize_t length = readlink(handle, path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    if (strcmp(path, failing) != 0)
        return 0;
    errno = EIO;
    return 1;
}

struct dirent* readdir(DIR* dir)
{
    if (ReadStops(dir))
        return NULL;
    return ((struct dirent * (*)(DIR*)) dlsym(RTLD_NEXT, "readdir"))(dir);
}

struct dirent64* readdir64(DIR* dir)
{
    if (ReadStops(dir))
        return NULL;
    return ((struct dirent64 * (*)(DIR*)) dlsym(RTLD_NEXT, "readdir64"))(dir);
}
