// What does not depend on where the simulator runs: its log, waiting for lines, the dump.
#include "SimProcess.h"

#include <QDeadlineTimer>

void SimProcess::appendOutput(const QByteArray& output, const QByteArray& errorOutput)
{
    m_errorOutput += QString::fromUtf8(errorOutput);
    // Standard output is cut at each newline and the unfinished tail is kept in m_partial:
    // "ab\ncd" gives the line "ab" and leaves "cd" for the next chunk. Standard error is kept
    // whole.
    m_partial += QString::fromUtf8(output);
    qsizetype end;
    while ((end = m_partial.indexOf(QLatin1Char('\n'))) >= 0) {
        m_lines.append(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
}

QString SimProcess::error() const
{
    return m_error;
}

bool SimProcess::waitForLine(const QString& prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The search starts at m_next, which is 1 at first, so the path line at index 0 is skipped.
    // Lines that do not match are passed over but stay in lines(), and on time-out m_next is
    // untouched.
    for (int i = m_next;; ++i) {
        while (i >= m_lines.size()) {
            if (deadline.hasExpired() || !readMore(int(deadline.remainingTime()))) {
                m_error = QStringLiteral("no line starting with '%1'").arg(prefix);
                return false;
            }
        }
        if (m_lines[i].startsWith(prefix)) {
            m_lastLine = m_lines[i];
            m_next = i + 1;
            return true;
        }
    }
}

QString SimProcess::lastLine() const
{
    return m_lastLine;
}

QStringList SimProcess::lines() const
{
    return m_lines;
}

void SimProcess::readFor(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Stops at the deadline, or once readMore says the process has ended.
    while (!deadline.hasExpired() && readMore(int(deadline.remainingTime()))) {
    }
}

QString SimProcess::errorOutput() const
{
    return m_errorOutput;
}

bool SimProcess::waitForErrorOutput(const QString& text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_errorOutput.contains(text)) {
        if (deadline.hasExpired() || !readMore(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

std::optional<SimProcess::Table> SimProcess::dump(int timeoutMs)
{
    // One deadline covers the whole answer, and each wait gets what is left of it. Since
    // waitForLine passes over other lines, log lines between dump lines do no harm, but the dump
    // lines must come in output order, 1 to OutputCount, then DumpEnd.
    const QDeadlineTimer deadline(timeoutMs);
    command(QStringLiteral("dump"));
    Table table{};
    for (int n = 1; n <= rc::OutputCount; ++n) {
        if (!waitForLine(QString::fromStdString(sim::dumpPrefix(n)), int(deadline.remainingTime())))
            return std::nullopt;
        const std::optional<sim::Output> output = sim::parseDumpLine(m_lastLine.toStdString(), n);
        if (!output)
            return std::nullopt;
        table[n - 1] = *output;
    }
    if (!waitForLine(QString::fromLatin1(sim::DumpEnd), int(deadline.remainingTime())))
        return std::nullopt;
    return table;
}
