/* Ends a process as a crash would, in the middle of a save, makes the save's renames fail,
 * and takes hard links away. Preloaded into gamehost by SaveCrashStory.sh, and linked into
 * the program of SaveCrashMatrixTest.cpp, whose children arm it before the save's commit.
 * Each call is hooked by path and relative to a folder's handle (rename and renameat,
 * renameat2, link and linkat, unlink and unlinkat); a name relative to a handle is read as
 * the folder's path and the name.
 *   SAVE_CRASH_PATH   the save: a rename whose source or target starts with it is counted
 *   SAVE_CRASH_AFTER  N: the process is killed (SIGKILL) once its Nth counted rename is
 *                     done; 0: at its first, before it is done
 *   SAVE_CRASH_COUNT  a file each counted rename appends a line to (how many a save does)
 *   SAVE_CRASH_FAIL_FROM N: the Nth counted rename tried and every one after fail with EIO,
 *                     undone
 *   SAVE_CRASH_FAIL_UNLINK set: once a rename failed so, removing a file whose path starts
 *                     with the save fails with EIO too
 *   SAVE_CRASH_NO_LINK set: a hard link fails with EPERM, as on a file system without them
 *   SAVE_CRASH_FAIL_UNLINK_OF PATH: removing the file PATH fails with EPERM, as for an
 *                     immutable file, whatever else is armed */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int counted = 0;
static int tried = 0;
static int failing = 0;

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

/* Nonzero when the rename is to fail (SAVE_CRASH_FAIL_FROM). */
static int Before(int mine)
{
    const char* after = getenv("SAVE_CRASH_AFTER");
    if (mine && after && atoi(after) == 0)
        raise(SIGKILL);
    const char* from_nth = getenv("SAVE_CRASH_FAIL_FROM");
    if (mine && from_nth && ++tried >= atoi(from_nth)) {
        failing = 1;
        errno = EIO;
        return 1;
    }
    return 0;
}

static void After(int mine)
{
    if (!mine)
        return;
    ++counted;
    const char* count = getenv("SAVE_CRASH_COUNT");
    if (count) {
        FILE* file = fopen(count, "a");
        if (file) {
            fprintf(file, "%d\n", counted);
            fclose(file);
        }
    }
    const char* after = getenv("SAVE_CRASH_AFTER");
    if (after && atoi(after) == counted)
        raise(SIGKILL);
}

int rename(const char* from, const char* to)
{
    const int mine = OfTheSave(AT_FDCWD, from, AT_FDCWD, to);
    if (Before(mine))
        return -1;
    const int result = ((int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename"))(from, to);
    After(mine && result == 0);
    return result;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    const int mine = OfTheSave(fromFolder, from, toFolder, to);
    if (Before(mine))
        return -1;
    const int result =
        ((int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat"))(fromFolder, from, toFolder, to);
    After(mine && result == 0);
    return result;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags)
{
    const int mine = OfTheSave(fromFolder, from, toFolder, to);
    if (Before(mine))
        return -1;
    const int result = ((int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2"))(
        fromFolder, from, toFolder, to, flags);
    After(mine && result == 0);
    return result;
}

int link(const char* from, const char* to)
{
    if (getenv("SAVE_CRASH_NO_LINK")) {
        errno = EPERM;
        return -1;
    }
    return ((int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link"))(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags)
{
    if (getenv("SAVE_CRASH_NO_LINK")) {
        errno = EPERM;
        return -1;
    }
    return ((int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat"))(fromFolder, from, toFolder,
                                                                                         to, flags);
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
    if (UnlinkFails(AT_FDCWD, path))
        return -1;
    return ((int (*)(const char*))dlsym(RTLD_NEXT, "unlink"))(path);
}

int unlinkat(int folder, const char* path, int flags)
{
    if (!(flags & AT_REMOVEDIR) && UnlinkFails(folder, path))
        return -1;
    return ((int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat"))(folder, path, flags);
}
