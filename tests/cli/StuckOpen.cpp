// A preloaded stand-in for an open that never returns, as the open of a FIFO planted as a lock
// file between the check and Qt's own open would: an open for reading of the path in
// RC_STUCK_OPEN waits for good, after making RC_STUCK_OPEN.reached, so the test knows.
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The system's openat, past this stand-in; open(path, ...) is openat(AT_FDCWD, path, ...).
int realOpenAt(int dir, const char* path, int flags, mode_t mode)
{
    using OpenAt = int (*)(int, const char*, int, ...);
    static const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    return real(dir, path, flags, mode);
}

int openOrWait(int dir, const char* path, int flags, mode_t mode)
{
    const char* target = std::getenv("RC_STUCK_OPEN");
    if (!target || !path || std::strcmp(path, target) != 0 || (flags & O_ACCMODE) != O_RDONLY)
        return realOpenAt(dir, path, flags, mode);
    const int fd =
        realOpenAt(AT_FDCWD, (std::string(target) + ".reached").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0)
        ::close(fd);
    for (;;)
        ::pause(); // a signal's handler runs, and the open goes on waiting, as with SA_RESTART
}

// The mode comes only with O_CREAT or O_TMPFILE.
mode_t modeOf(int flags, va_list& rest)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(rest, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    return openOrWait(AT_FDCWD, path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    return openOrWait(dir, path, flags, mode);
}

// On a 64-bit system the large-file opens are the same functions.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));
int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));
}
