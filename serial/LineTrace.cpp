/*
 * Formats trace events as lines with a timestamp and hex bytes, and keeps a bounded history that
 * drops its oldest line when full.
 */
#include "LineTrace.h"

#include "HexText.h"

QString traceLine(const TraceEvent& event)
{
    const QString time = QStringLiteral("%1 ms").arg(event.milliseconds, 8);
    switch (event.direction) {
    case TraceDirection::Opened:
        return time + QStringLiteral(" open ") + event.port;
    case TraceDirection::Sent:
        return time + QStringLiteral(" out ") + QString::fromStdString(rc::hexText(event.bytes));
    case TraceDirection::Received:
        // Received falls through to the return below, where two spaces after "in" keep its bytes
        // in the same column as "out".
        break;
    }
    return time + QStringLiteral(" in  ") + QString::fromStdString(rc::hexText(event.bytes));
}

void TraceHistory::add(const QString& line)
{
    // A capacity of zero or less keeps no lines at all.
    if (m_capacity <= 0)
        return;
    if (m_lines.size() >= m_capacity)
        m_lines.removeFirst();
    m_lines.append(line);
}

QByteArray TraceHistory::text() const
{
    QByteArray text;
    for (const QString& line : m_lines)
        text += line.toUtf8() + '\n';
    return text;
}
