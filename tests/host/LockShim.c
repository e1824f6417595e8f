/* Preloaded into gamehost, makes flock() on a save's lock behave as some systems do:
 *   LOCK_SHIM=ENOLCK   every flock() fails with ENOLCK (a file system that keeps no locks)
 *   LOCK_SHIM=EINTR    the first flock() is interrupted (EINTR) before it locks anything
 *   LOCK_SHIM=REPLACE  before the first flock(), the file LOCK_SHIM_PATH is removed and
 *                      made again (another run that removed the lock and made its own)
 *   LOCK_SHIM=TAKE     before the first flock(), LOCK_SHIM_PATH is opened again and locked
 *                      alone, and kept so (another run that opened the lock this run made
 *                      and took it first)
 *   LOCK_SHIM=TELL     each time the run closes a lock that its flock() found held (a look
 *                      that looks again, or a refused run letting go), it writes "look" to the
 *                      FIFO LOCK_SHIM_PATH, then waits for a line from the FIFO LOCK_SHIM_GO:
 *                      the story acts in between, as another run would while this one waits
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int calls = 0;
static int held = -1;   /* TELL: the file a flock() found held, until it is closed */

static int real_close(int fd)
{
    static int (*real)(int);
    if (!real)
        real = (int (*)(int))dlsym(RTLD_NEXT, "close");
    return real(fd);
}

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
    const int result = real(fd, operation);
    if (result != 0 && errno == EWOULDBLOCK && mode && strcmp(mode, "TELL") == 0)
        held = fd;
    return result;
}

int close(int fd)
{
    if (fd < 0 || fd != held)
        return real_close(fd);
    held = -1;
    const int result = real_close(fd);
    const int error = errno;
    const int out = open(getenv("LOCK_SHIM_PATH"), O_WRONLY | O_CLOEXEC);
    const int told = out >= 0 && write(out, "look\n", 5) == 5;
    if (out >= 0)
        real_close(out);
    const int in = told ? open(getenv("LOCK_SHIM_GO"), O_RDONLY | O_CLOEXEC) : -1;
    char c = 0;
    while (in >= 0 && read(in, &c, 1) == 1 && c != '\n')
        ;
    if (in >= 0)
        real_close(in);
    errno = error;
    return result;
}
