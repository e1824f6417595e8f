/* A library that leaves a mark as it loads: an empty file named planted-library-ran in the
 * working folder. LibraryStory.sh plants it as libenet.so.7 in the folder gamehost is started
 * from, and gives it, linked to the thread sanitizer's runtime, as a library built with
 * sanitizers the host was not built with. */
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMark(void)
{
    const int fd = open("planted-library-ran", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
}
