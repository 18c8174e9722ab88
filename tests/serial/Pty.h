// A pseudo-terminal for the serial tests: the test holds the master, the port opens the slave.
#pragma once

#include <QString>

#include <chrono>
#include <string>

class Pty
{
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const QString& slavePath() const { return m_slavePath; }
    int master() const { return m_master; }

    void writeMaster(const std::string& bytes);
    // Reads from the master until count bytes have come or the time is up.
    std::string readMaster(size_t count, std::chrono::milliseconds timeout);
    void closeMaster();

private:
    int m_master = -1;
    QString m_slavePath;
};

// Opens the slave once more, the way a second program would, without becoming its terminal.
int openSlave(const QString& path);
