// The receiver's end of the serial line: a pseudo-terminal whose other end a program opens like a
// serial port, or a real serial device. Sends are paced at the line rate when asked.
#pragma once

#include "Receiver.h"

#include <chrono>
#include <functional>
#include <string>

namespace sim {

class Line
{
public:
    // One byte on the wire at 9600 bit/s is 10 bits (start, 8 data, stop): 1/960 s.
    using ByteTime = std::chrono::duration<long long, std::ratio<10, 9600>>;

    Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line();

    // A new pseudo-terminal, raw 8N1; path() is the end to open.
    bool openPty(std::string& error);
    // A serial device at 9600 bit/s, 8N1, raw, no flow control.
    bool openDevice(const std::string& path, std::string& error);

    const std::string& path() const { return m_path; }
    int fd() const { return m_fd; }

    // True while no program has the pseudo-terminal's far end open (a device never is). What was
    // sent and not read when the far end closed is discarded, as a closed port loses it; without
    // that the next program to open it would receive stale bytes. Bytes the far end wrote before
    // closing are still read first.
    bool hungUp();
    // Called with the new state whenever the far end opens or closes the pseudo-terminal.
    std::function<void(bool hungUp)> onHangUpChange;

    // Reads what has arrived; empty on a hang-up. Sets failed() when a device fails.
    rc::Bytes read();
    bool failed() const { return m_failed; }

    // Sends the bytes, the k-th (from 1) leaving at start + k byte times when paced. False when
    // nobody has the line open, or it stopped taking bytes.
    bool send(const rc::Bytes& bytes, bool paced);

private:
    bool writeByte(char byte);
    void discardUnread();

    int m_fd = -1;
    bool m_isPty = false;
    bool m_hungUp = true; // nobody has a new pseudo-terminal open
    bool m_failed = false;
    std::string m_path;
};

} // namespace sim
