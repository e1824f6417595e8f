/* Preloaded into gamehost by SaveCrashStory.sh: ends the process as a crash would, in the
 * middle of a save, and takes hard links away.
 *   SAVE_CRASH_PATH   the save: a rename whose source or target starts with it is counted
 *   SAVE_CRASH_AFTER  N: the process is killed (SIGKILL) once its Nth counted rename is
 *                     done; 0: at its first, before it is done
 *   SAVE_CRASH_COUNT  a file each counted rename appends a line to (how many a save does)
 *   SAVE_CRASH_FAIL_FROM N: the Nth counted rename tried and every one after fail with EIO,
 *                     undone
 *   SAVE_CRASH_FAIL_UNLINK set: once a rename failed so, unlink() of a path starting with
 *                     the save fails with EIO too
 *   SAVE_CRASH_NO_LINK set: link() fails with EPERM, as on a file system
 *                     without hard links
 * The calls relative to a folder's handle (renameat, linkat, unlinkat) are taken alike, a
 * name in such a folder as the path the folder has now. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int counted = 0;
static int tried = 0;
static int failing = 0;

static int OfTheSave(const char* from, const char* to)
{
    const char* save = getenv("SAVE_CRASH_PATH");
    if (!save || !*save)
        return 0;
    const size_t length = strlen(save);
    return strncmp(from, save, length) == 0 || strncmp(to, save, length) == 0;
}

/* Nonzero when the rename is to fail (SAVE_CRASH_FAIL_FROM). */
static int Before(const char* from, const char* to, int* mine)
{
    *mine = OfTheSave(from, to);
    const char* after = getenv("SAVE_CRASH_AFTER");
    if (*mine && after && atoi(after) == 0)
        raise(SIGKILL);
    const char* from_nth = getenv("SAVE_CRASH_FAIL_FROM");
    if (*mine && from_nth && ++tried >= atoi(from_nth)) {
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
    int mine;
    if (Before(from, to, &mine))
        return -1;
    const int result = ((int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename"))(from, to);
    After(mine && result == 0);
    return result;
}

/* The path a name relative to a folder's handle stands for, into `out` (of `size` bytes). */
static const char* AtPath(int folder, const char* name, char* out, size_t size)
{
    if (name[0] == '/' || folder == AT_FDCWD)
        return name;
    char proc[64];
    snprintf(proc, sizeof(proc), "/proc/self/fd/%d", folder);
    const ssize_t n = readlink(proc, out, size - 1);
    if (n <= 0 || (size_t)n + 2 + strlen(name) > size)
        return name;
    out[n] = '/';
    strcpy(out + n + 1, name);
    return out;
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    int mine;
    char fromPath[4096], toPath[4096];
    if (Before(AtPath(fromFolder, from, fromPath, sizeof(fromPath)), AtPath(toFolder, to, toPath, sizeof(toPath)),
               &mine))
        return -1;
    const int result =
        ((int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat"))(fromFolder, from, toFolder, to);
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

int unlink(const char* path)
{
    if (failing && getenv("SAVE_CRASH_FAIL_UNLINK") && OfTheSave(path, "")) {
        errno = EIO;
        return -1;
    }
    return ((int (*)(const char*))dlsym(RTLD_NEXT, "unlink"))(path);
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

int unlinkat(int folder, const char* name, int flags)
{
    char path[4096];
    if (failing && getenv("SAVE_CRASH_FAIL_UNLINK") && OfTheSave(AtPath(folder, name, path, sizeof(path)), "")) {
        errno = EIO;
        return -1;
    }
    return ((int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat"))(folder, name, flags);
}
