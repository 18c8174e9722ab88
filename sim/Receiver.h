// What the simulated receiver holds and how it speaks: its twelve outputs, the frames made of
// them, their state file and dump text, and the reader that splits received bytes into frames.
// Plain C++17 without the serial line, so that the tests and benchmarks of every platform use the
// same formats as the simulator.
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

// An output as text, its four bytes in hex: "A1 11 01 01". Nothing when text is not four pairs.
std::string outputText(const Output& output);
std::optional<Output> parseOutput(const std::string& text);

// The state file holds one line per output, its text. A file that does not exist gives the
// defaults; a file that cannot be read or parsed gives nothing and an error.
std::optional<Table> loadTable(const std::string& path, std::string& error);
// Replaces the file in one step (written beside it, then renamed).
bool saveTable(const std::string& path, const Table& table, std::string& error);

// The answer to the dump command: "out NN " and the output's text for outputs 01 to 12, then
// DumpEnd.
std::vector<std::string> dumpLines(const Table& table);
constexpr const char* DumpEnd = "end";
// The start of output n's dump line, "out 01 " for output 1.
std::string dumpPrefix(int n);
// Output n from its dump line; nothing when the line is not output n's.
std::optional<Output> parseDumpLine(const std::string& line, int n);

// The table as the two 49-byte frames carry it, after their first byte.
rc::Bytes settingsReply(const Table& table);
rc::Bytes writeFrame(const Table& table);
Table tableOfWriteFrame(const rc::Bytes& frame);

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
