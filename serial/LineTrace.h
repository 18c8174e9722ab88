// What went over the line, for a bug report: the port's opening, each frame sent and each piece
// received, with the milliseconds since the port opened, the direction and the bytes in hex, one
// line each. TBComPort tells the events; the console writes the lines, the window keeps the last.
#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>

enum class TraceDirection
{
    Opened, // bytes empty; port holds the name
    Sent,
    Received,
};

struct TraceEvent
{
    qint64 milliseconds = 0; // since the port opened
    TraceDirection direction = TraceDirection::Sent;
    std::string bytes;
    QString port;
};

// "    1234 ms out 31", "    1290 ms in  A1 11 00 ...", "       0 ms open ttyUSB0".
QString traceLine(const TraceEvent& event);

// The last lines of a trace, oldest first.
class TraceHistory
{
public:
    static constexpr int DefaultCapacity = 1000;

    explicit TraceHistory(int capacity = DefaultCapacity) : m_capacity(capacity) {}

    void add(const QString& line);
    const QStringList& lines() const { return m_lines; }
    // The lines, each ended by a line end, as a file holds them.
    QByteArray text() const;

private:
    int m_capacity;
    QStringList m_lines;
};
