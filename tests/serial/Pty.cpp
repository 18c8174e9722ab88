/*
 * Opens a non-blocking pseudo-terminal master and records its slave's path for the port to open.
 * Writes and reads on the master poll in 100 ms steps until all bytes move or a deadline passes.
 */
#include "Pty.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

Pty::Pty()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    // Any of the three failing throws, and the slave cannot be opened before grantpt and unlockpt
    // succeed.
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    m_slavePath = QString::fromLocal8Bit(::ptsname(m_master));
}

Pty::~Pty()
{
    closeMaster();
}

void Pty::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Resetting to -1 makes the destructor's close after an explicit closeMaster do nothing.
    m_master = -1;
}

void Pty::writeMaster(const std::string& bytes)
{
    size_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (done < bytes.size() && std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else {
            // A write that takes nothing, as on a full buffer, waits up to 100 ms for room before
            // retrying.
            pollfd fd{m_master, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        }
    }
    ASSERT_EQ(done, bytes.size());
}

std::string Pty::readMaster(size_t count, std::chrono::milliseconds timeout)
{
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    while (bytes.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{m_master, POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0)
            continue;
        // Reads no more than remain, so count 5000 takes 4096 then 904.
        const ssize_t n = ::read(m_master, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n > 0)
            bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

int openSlave(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}
