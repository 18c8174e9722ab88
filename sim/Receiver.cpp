#include "Receiver.h"

#include "HexText.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sim {

Table defaultTable()
{
    Table table{};
    for (int n = 1; n <= rc::OutputCount; ++n) {
        table[n - 1] = {static_cast<std::uint8_t>(0xA0 + n), static_cast<std::uint8_t>(0x11 * n),
                        static_cast<std::uint8_t>(n % 3), static_cast<std::uint8_t>(n)};
    }
    return table;
}

static bool parseByte(const std::string& text, std::uint8_t& byte)
{
    if (text.size() != 2 || !std::isxdigit(static_cast<unsigned char>(text[0])) ||
        !std::isxdigit(static_cast<unsigned char>(text[1])))
        return false;
    byte = static_cast<std::uint8_t>(std::stoi(text, nullptr, 16));
    return true;
}

std::optional<Table> loadTable(const std::string& path, std::string& error)
{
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
    for (int n = 1; n <= rc::OutputCount; ++n) {
        std::istringstream fields;
        std::string field[5];
        bool ok = bool(std::getline(file, line));
        if (ok) {
            fields.str(line);
            for (std::string& f : field)
                fields >> f;
            for (int i = 0; i < 4; ++i)
                ok = ok && parseByte(field[i], table[n - 1][i]);
            ok = ok && field[4].empty();
        }
        if (!ok) {
            error = path + ": line " + std::to_string(n) + " is not four hex bytes";
            return std::nullopt;
        }
    }
    return table;
}

bool saveTable(const std::string& path, const Table& table, std::string& error)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const Output& output : table)
            file << hexText(rc::Bytes(output.begin(), output.end())) << '\n';
        file.flush();
        if (!file) {
            error = temporary + ": cannot write";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

rc::Bytes settingsReply(const Table& table)
{
    rc::Bytes reply(1, static_cast<char>(rc::FrameLength));
    for (const Output& output : table)
        reply.append(output.begin(), output.end());
    return reply;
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

std::string hexText(const rc::Bytes& bytes)
{
    std::string text;
    for (char byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += rc::byteText(static_cast<std::uint8_t>(byte));
    }
    return text;
}

std::vector<FrameReader::Event> FrameReader::feed(const rc::Bytes& chunk, Clock::time_point now)
{
    std::vector<Event> events;
    if (!chunk.empty())
        m_lastByte = now;
    for (char c : chunk) {
        const auto byte = static_cast<std::uint8_t>(c);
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
