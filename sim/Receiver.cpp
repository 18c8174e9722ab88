// The simulated receiver's table: its defaults, its state file and dump lines, the frames made of
// it, and the reader that cuts received bytes into frames.
#include "Receiver.h"

#include "HexText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace sim {

Table defaultTable()
{
    // Output n gets code A0+n and 11 times n, action n modulo 3 and time n: output 3 is A3 33 00
    // 03, and output 12 is AC CC 00 0C.
    Table table{};
    for (int n = 1; n <= rc::OutputCount; ++n) {
        table[n - 1] = {static_cast<std::uint8_t>(0xA0 + n), static_cast<std::uint8_t>(0x11 * n),
                        static_cast<std::uint8_t>(n % 3), static_cast<std::uint8_t>(n)};
    }
    return table;
}

std::string outputText(const Output& output)
{
    return rc::hexText(rc::Bytes(output.begin(), output.end()));
}

std::optional<Output> parseOutput(const std::string& text)
{
    const std::optional<rc::Bytes> bytes = rc::parseHexText(text);
    // Exactly four pairs are accepted; three or five are refused.
    if (!bytes || bytes->size() != std::tuple_size_v<Output>)
        return std::nullopt;
    Output output;
    std::copy(bytes->begin(), bytes->end(), output.begin());
    return output;
}

std::optional<Table> loadTable(const std::string& path, std::string& error)
{
    // errno is cleared first so the ENOENT test sees only what opening the file set.
    errno = 0;
    std::ifstream file(path);
    if (!file) {
        if (errno == ENOENT)
            return defaultTable();
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    Table table{};
    std::string line;
    // Exactly one line per output is read. A short file fails at the number of the first missing
    // line, and lines after the last output are ignored.
    for (int n = 1; n <= rc::OutputCount; ++n) {
        std::optional<Output> output;
        if (std::getline(file, line))
            output = parseOutput(line);
        if (!output) {
            error = path + ": line " + std::to_string(n) + " is not four hex bytes";
            return std::nullopt;
        }
        table[n - 1] = *output;
    }
    return table;
}

bool saveTable(const std::string& path, const Table& table, std::string& error)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const Output& output : table)
            file << outputText(output) << '\n';
        file.flush();
        // The stream is flushed before the check, so a write failure still in the buffer shows in
        // its state. A file that cannot be created fails here too.
        if (!file) {
            error = temporary + ": cannot write";
            return false;
        }
    }
    // Replaces an existing file on every platform, unlike std::rename on Windows.
    std::error_code failure;
    // The file takes its new contents only after a complete write, so a failed save leaves the old
    // file as it was.
    std::filesystem::rename(temporary, path, failure);
    if (failure) {
        error = path + ": " + failure.message();
        return false;
    }
    return true;
}

std::string dumpPrefix(int n)
{
    // The number always has two digits: output 1 is "out 01 " and output 12 is "out 12 ".
    return (n < 10 ? "out 0" : "out ") + std::to_string(n) + ' ';
}

std::vector<std::string> dumpLines(const Table& table)
{
    std::vector<std::string> lines;
    for (int n = 1; n <= rc::OutputCount; ++n)
        lines.push_back(dumpPrefix(n) + outputText(table[n - 1]));
    lines.push_back(DumpEnd);
    return lines;
}

std::optional<Output> parseDumpLine(const std::string& line, int n)
{
    const std::string prefix = dumpPrefix(n);
    // A line shorter than the prefix fails the comparison too.
    if (line.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    return parseOutput(line.substr(prefix.size()));
}

static rc::Bytes frameOf(std::uint8_t first, const Table& table)
{
    // The frame is the first byte, then four bytes per output in table order: 1 + 12 × 4 = 49
    // bytes.
    rc::Bytes frame(1, static_cast<char>(first));
    for (const Output& output : table)
        frame.append(output.begin(), output.end());
    return frame;
}

rc::Bytes settingsReply(const Table& table)
{
    // The reply's first byte is the frame length itself.
    return frameOf(static_cast<std::uint8_t>(rc::FrameLength), table);
}

rc::Bytes writeFrame(const Table& table)
{
    return frameOf(rc::WriteCommandByte, table);
}

Table tableOfWriteFrame(const rc::Bytes& frame)
{
    Table table{};
    for (int n = 1; n <= rc::OutputCount; ++n) {
        for (std::size_t i = 0; i < 4; ++i)
            table[n - 1][i] = static_cast<std::uint8_t>(frame[rc::codeHighOffset(n) + i]);
    }
    return table;
}

std::vector<FrameReader::Event> FrameReader::feed(const rc::Bytes& chunk, Clock::time_point now)
{
    std::vector<Event> events;
    // Only arriving bytes move the last-byte time, so an empty chunk does not put off a pending
    // frame's deadline.
    if (!chunk.empty())
        m_lastByte = now;
    for (char c : chunk) {
        const auto byte = static_cast<std::uint8_t>(c);
        // Once a write command byte has started a frame, every byte joins it until it is
        // FrameLength long, even bytes equal to the command or request byte.
        if (!m_frame.empty()) {
            m_frame += c;
            if (m_frame.size() == rc::FrameLength) {
                events.push_back({Event::WriteFrame, m_frame});
                m_frame.clear();
            }
        } else if (byte == rc::WriteCommandByte) {
            m_frame = c;
        } else if (byte == rc::ReadRequestByte) {
            events.push_back({Event::ReadRequest, rc::Bytes(1, c)});
        } else if (!events.empty() && events.back().kind == Event::Stray) {
            events.back().bytes += c;
        } else {
            events.push_back({Event::Stray, rc::Bytes(1, c)});
        }
    }
    return events;
}

std::optional<FrameReader::Event> FrameReader::expire(Clock::time_point now)
{
    // A frame is dropped once WriteFrameTimeout has passed since its last byte: one last fed at t
    // is dropped by expire at t + 500 ms, not before.
    if (m_frame.empty() || now < m_lastByte + WriteFrameTimeout)
        return std::nullopt;
    Event dropped{Event::Dropped, m_frame};
    m_frame.clear();
    return dropped;
}

std::optional<Clock::time_point> FrameReader::deadline() const
{
    if (m_frame.empty())
        return std::nullopt;
    return m_lastByte + WriteFrameTimeout;
}

} // namespace sim
