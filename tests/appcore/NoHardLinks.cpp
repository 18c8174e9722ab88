// A file system without hard links (CIFS, some NFS), stood in for by a link() that says EPERM,
// preloaded into the file-safety test's child programs.
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

extern "C" int link(const char*, const char*)
{
    errno = EPERM;
    return -1;
}

extern "C" int linkat(int, const char*, int, const char*, int)
{
    errno = EPERM;
    return -1;
}
