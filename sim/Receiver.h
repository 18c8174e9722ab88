// What the simulated receiver holds and how it takes bytes from the line: its twelve outputs,
// their state file, and the reader that splits received bytes into frames.
#pragma once

#include "Frames.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

using Clock = std::chrono::steady_clock;

// Output n (1 to 12) is entry n - 1: code high byte, code low byte, action byte, time byte.
using Output = std::array<std::uint8_t, 4>;
using Table = std::array<Output, rc::OutputCount>;

// Settings of a receiver fresh from the factory. They differ from the window's start values
// (code FFFF, switch on, time 1) so that a read visibly changes the window's table.
Table defaultTable();

// The state file holds one line per output, four bytes in hex: "A1 11 01 01". A file that does
// not exist gives the defaults; a file that cannot be read or parsed gives nothing and an error.
std::optional<Table> loadTable(const std::string& path, std::string& error);
// Replaces the file in one step (written beside it, then renamed).
bool saveTable(const std::string& path, const Table& table, std::string& error);

rc::Bytes settingsReply(const Table& table);
Table tableOfWriteFrame(const rc::Bytes& frame);

// Bytes as uppercase hex pairs separated by spaces: "31 A1 11".
std::string hexText(const rc::Bytes& bytes);

// Splits received bytes into read requests, write frames and stray bytes. A write frame may
// arrive in pieces; one that gets no byte for WriteFrameTimeout is dropped.
class FrameReader
{
public:
    static constexpr std::chrono::milliseconds WriteFrameTimeout{500};

    struct Event
    {
        enum Kind
        {
            ReadRequest,
            WriteFrame,
            Stray,
            Dropped
        } kind;
        rc::Bytes bytes;
    };

    std::vector<Event> feed(const rc::Bytes& chunk, Clock::time_point now);
    // The unfinished write frame, if its time is up.
    std::optional<Event> expire(Clock::time_point now);
    // When the unfinished write frame runs out of time, if there is one.
    std::optional<Clock::time_point> deadline() const;

private:
    rc::Bytes m_frame; // the write frame so far, empty when idle
    Clock::time_point m_lastByte;
};

} // namespace sim
