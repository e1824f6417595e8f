/* Preloaded into gamehost, makes flock() on a save's lock behave as some systems do:
 *   LOCK_SHIM=ENOLCK   every flock() fails with ENOLCK (a file system that keeps no locks)
 *   LOCK_SHIM=EINTR    the first flock() is interrupted (EINTR) before it locks anything
 *   LOCK_SHIM=REPLACE  before the first flock(), the file LOCK_SHIM_PATH is removed and
 *                      made again (another run that removed the lock and made its own)
 *   LOCK_SHIM=TAKE     before the first flock(), LOCK_SHIM_PATH is opened again and locked
 *                      alone, and kept so (another run that opened the lock this run made
 *                      and took it first)
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int calls = 0;

int flock(int fd, int operation)
{
    const char* mode = getenv("LOCK_SHIM");
    const int first = calls++ == 0;
    if (mode && strcmp(mode, "ENOLCK") == 0) {
        errno = ENOLCK;
        return -1;
    }
    if (mode && strcmp(mode, "EINTR") == 0 && first) {
        errno = EINTR;
        return -1;
    }
    const char* path = getenv("LOCK_SHIM_PATH");
    if (mode && strcmp(mode, "REPLACE") == 0 && first && path) {
        unlink(path);
        close(open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666));
    }
    int (*real)(int, int) = (int (*)(int, int))dlsym(RTLD_NEXT, "flock");
    if (mode && strcmp(mode, "TAKE") == 0 && first && path)
        real(open(path, O_RDONLY | O_CLOEXEC), LOCK_EX | LOCK_NB);
    return real(fd, operation);
}
