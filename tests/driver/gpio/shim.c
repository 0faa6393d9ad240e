/* What umockdev cannot do for a GPIO chip, preloaded before it:
 *
 * - A line request's descriptor. The kernel answers a line request with a new
 *   descriptor in the request's fd field; umockdev can only answer on the
 *   chip's own. The handler (chip.py) puts a token there instead; this opens
 *   the chip's node again, which umockdev connects to the handler as a client
 *   of its own, binds that client to the token, and puts the new descriptor
 *   where the kernel would have.
 * - A release as prompt as the kernel's. umockdev tells the handler of a closed
 *   descriptor only some time later, so a close of a line request's tells it
 *   first, and a program that requests the same lines next finds them free.
 * - The listing of /dev. scandir() opens the directory inside the C library,
 *   where umockdev's redirection does not reach, so a search of /dev for chips
 *   would find none.
 */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/gpio.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

/* Binds the descriptor it is made on to the request of the token it carries;
 * chip.py knows it by the same number. */
#define FIXTURE_BIND_IOCTL _IOW(0xB4, 0xF0, __u32)
/* Releases the lines of the request bound to the descriptor it is made on. */
#define FIXTURE_RELEASE_IOCTL _IO(0xB4, 0xF1)

/* The descriptors bound to a line request, to be released at their close. */
enum { kMaxBound = 65536 };
static unsigned char bound[kMaxBound / 8];

static int is_bound(int fd)
{
    return fd >= 0 && fd < kMaxBound && (bound[fd / 8] >> (fd % 8)) & 1;
}

static void mark(int fd, int on)
{
    if (fd < 0 || fd >= kMaxBound)
        return;
    if (on)
        bound[fd / 8] |= (unsigned char)(1u << (fd % 8));
    else
        bound[fd / 8] &= (unsigned char)~(1u << (fd % 8));
}

typedef int (*ioctl_fn)(int, unsigned long, ...);
typedef int (*close_fn)(int);

static ioctl_fn next_ioctl(void)
{
    static ioctl_fn next;
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "ioctl");
    return next;
}

/* The node a descriptor was opened by, as the program named it
 * (/dev/gpiochipN): umockdev opens the testbed's copy, under $UMOCKDEV_DIR. */
static int node_of(int fd, char *node, size_t size)
{
    char link[64], target[PATH_MAX];
    const char *root = getenv("UMOCKDEV_DIR");
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (root == NULL || n <= 0)
        return -1;
    target[n] = '\0';
    const size_t length = strlen(root);
    if (strncmp(target, root, length) != 0 || strncmp(target + length, "/dev/", 5) != 0)
        return -1;
    snprintf(node, size, "%s", target + length);
    return 0;
}

/* Offset of the request's fd field, or -1 for an ioctl that makes no request. */
static long fd_field(unsigned long request)
{
    switch (request) {
    case GPIO_GET_LINEHANDLE_IOCTL:
        return offsetof(struct gpiohandle_request, fd);
    case GPIO_GET_LINEEVENT_IOCTL:
        return offsetof(struct gpioevent_request, fd);
    case GPIO_V2_GET_LINE_IOCTL:
        return offsetof(struct gpio_v2_line_request, fd);
    default:
        return -1;
    }
}

int ioctl(int fd, unsigned long request, ...)
{
    const ioctl_fn next = next_ioctl();
    va_list list;
    va_start(list, request);
    char *arg = va_arg(list, char *);
    va_end(list);

    const int result = next(fd, request, arg);
    const long field = fd_field(request);
    if (result != 0 || field < 0)
        return result;
    __u32 token;
    memcpy(&token, arg + field, sizeof token);
    char node[PATH_MAX];
    if (node_of(fd, node, sizeof node) != 0) {
        errno = EIO;
        return -1;
    }
    const int line = open(node, O_RDWR | O_CLOEXEC);
    if (line < 0)
        return -1;
    if (next(line, FIXTURE_BIND_IOCTL, &token) != 0) {
        const int saved = errno;
        close(line);
        errno = saved;
        return -1;
    }
    mark(line, 1);
    memcpy(arg + field, &line, sizeof line);
    return 0;
}

int close(int fd)
{
    static close_fn next;
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "close");
    if (is_bound(fd)) {
        mark(fd, 0);
        next_ioctl()(fd, FIXTURE_RELEASE_IOCTL, NULL);
    }
    return next(fd);
}

typedef int (*scandir_fn)(const char *, struct dirent ***, int (*)(const struct dirent *),
                          int (*)(const struct dirent **, const struct dirent **));

int scandir(const char *path, struct dirent ***list, int (*filter)(const struct dirent *),
            int (*compare)(const struct dirent **, const struct dirent **))
{
    static scandir_fn next;
    if (next == NULL)
        *(void **)&next = dlsym(RTLD_NEXT, "scandir");
    const char *root = getenv("UMOCKDEV_DIR");
    if (root != NULL && (strcmp(path, "/dev") == 0 || strcmp(path, "/dev/") == 0)) {
        char testbed[PATH_MAX];
        snprintf(testbed, sizeof testbed, "%s/dev", root);
        return next(testbed, list, filter, compare);
    }
    return next(path, list, filter, compare);
}
