// The simulator's end of the line on POSIX: a pseudo-terminal or a device in raw mode, the far
// end's hang-up seen, and bytes sent one by one at the line rate when paced.
#include "Line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace sim {

static constexpr int WriteWaitMs = 1000; // a reader that takes nothing for this long is gone

static std::string systemError(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// Raw 8N1 at 9600 bit/s, no flow control, modem lines ignored.
static bool setRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSTOPB | CRTSCTS);
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

Line::~Line()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool Line::openPty(std::string& error)
{
    m_fd = posix_openpt(O_RDWR | O_NOCTTY);
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0) {
        error = systemError("pseudo-terminal");
        return false;
    }
    m_path = ptsname(m_fd);
    m_isPty = true;
    // The line settings stay with the pseudo-terminal after this end is closed again. While no
    // program has it open, the master reports a hang-up.
    const int slave = open(m_path.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0 || !setRaw(slave)) {
        error = systemError(m_path);
        return false;
    }
    close(slave);
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    return true;
}

bool Line::openDevice(const std::string& path, std::string& error)
{
    m_path = path;
    m_fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_fd < 0 || !isatty(m_fd) || !setRaw(m_fd)) {
        error = systemError(path);
        return false;
    }
    tcflush(m_fd, TCIOFLUSH);
    return true;
}

bool Line::hungUp()
{
    if (!m_isPty)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    const bool hungUp = poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) && !(p.revents & POLLIN);
    if (hungUp == m_hungUp)
        return hungUp;
    if (hungUp)
        discardUnread();
    m_hungUp = hungUp;
    if (onHangUpChange)
        onHangUpChange(hungUp);
    return hungUp;
}

// What the pseudo-terminal holds for the far end sits in the far end's input queue, which only
// that end can empty: open it for a moment and flush it.
void Line::discardUnread()
{
    const int slave = open(m_path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave >= 0) {
        tcflush(slave, TCIFLUSH);
        close(slave);
    }
}

rc::Bytes Line::read()
{
    char buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n > 0)
        return rc::Bytes(buffer, static_cast<std::size_t>(n));
    // A pseudo-terminal whose far end closed reads EIO; hungUp() then keeps it out of the poll.
    if (!m_isPty && !(n < 0 && (errno == EAGAIN || errno == EINTR)))
        m_failed = true;
    return {};
}

bool Line::writeByte(char byte)
{
    for (;;) {
        if (::write(m_fd, &byte, 1) == 1)
            return true;
        if (errno == EINTR)
            continue;
        pollfd p{m_fd, POLLOUT, 0};
        if (errno != EAGAIN || poll(&p, 1, WriteWaitMs) != 1 || !(p.revents & POLLOUT))
            return false;
    }
}

bool Line::send(const rc::Bytes& bytes, bool paced)
{
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (paced)
            std::this_thread::sleep_until(start + ByteTime(i + 1));
        if (hungUp() || !writeByte(bytes[i]))
            return false;
    }
    return true;
}

} // namespace sim
