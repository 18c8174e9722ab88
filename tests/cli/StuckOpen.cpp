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

bool stuck(const char* path, int flags)
{
    const char* target = std::getenv("RC_STUCK_OPEN");
    if (!target || !path || std::strcmp(path, target) != 0 || (flags & O_ACCMODE) != O_RDONLY)
        return false;
    using Open = int (*)(const char*, int, ...);
    const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
    const int fd = real((std::string(target) + ".reached").c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0)
        ::close(fd);
    for (;;)
        ::pause(); // a signal's handler runs, and the open goes on waiting, as with SA_RESTART
}

template <typename Open> Open next(const char* name)
{
    return reinterpret_cast<Open>(dlsym(RTLD_NEXT, name));
}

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
    if (stuck(path, flags))
        return -1;
    return next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    if (stuck(path, flags))
        return -1;
    return next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    if (stuck(path, flags))
        return -1;
    return next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = modeOf(flags, rest);
    va_end(rest);
    if (stuck(path, flags))
        return -1;
    return next<int (*)(int, const char*, int, ...)>("openat64")(dir, path, flags, mode);
}
}
