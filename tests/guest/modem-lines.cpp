// Prints the modem lines of a serial device as its driver reports them (TIOCMGET): "DTR on",
// "RTS off", one a line. The device is opened without waiting for a carrier and without becoming
// the caller's terminal; an open by another program is left as it is.
//   modem-lines DEVICE
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: modem-lines DEVICE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    int lines = 0;
    if (::ioctl(fd, TIOCMGET, &lines) != 0) {
        std::fprintf(stderr, "TIOCMGET %s: %s\n", argv[1], std::strerror(errno));
        ::close(fd);
        return 1;
    }
    ::close(fd);
    std::printf("DTR %s\nRTS %s\n", (lines & TIOCM_DTR) ? "on" : "off",
                (lines & TIOCM_RTS) ? "on" : "off");
    return 0;
}
