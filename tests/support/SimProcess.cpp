#include "SimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

SimProcess::SimProcess(QStringList extraArgs) : m_args(std::move(extraArgs)) {}

SimProcess::~SimProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(5000))
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString SimProcess::program()
{
    return QStringLiteral(RC_SIM_PATH);
}

bool SimProcess::start(int timeoutMs)
{
    const QFileInfo binary(program());
    if (!binary.isFile() || !binary.isExecutable()) {
        m_error = QStringLiteral("simulator not built: %1 is missing").arg(program());
        return false;
    }
    m_process.start(program(), m_args);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(program(), m_process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (m_lines.isEmpty()) {
        if (deadline.hasExpired() || !readMore(int(deadline.remainingTime()))) {
            takeOutput();
            m_error = QStringLiteral("%1 gave no device path: %2")
                          .arg(program(), m_errorOutput.trimmed());
            return false;
        }
    }
    return true;
}

QString SimProcess::path() const
{
    return m_lines.isEmpty() ? QString() : m_lines.first();
}

QString SimProcess::error() const
{
    return m_error;
}

void SimProcess::command(const QString& line)
{
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(1000);
}

bool SimProcess::waitForLine(const QString& prefix, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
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

void SimProcess::kill()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

qint64 SimProcess::pid() const
{
    return m_process.processId();
}

bool SimProcess::readMore(int timeoutMs)
{
    const int before = m_lines.size();
    const int errorBefore = m_errorOutput.size();
    takeOutput();
    if (m_lines.size() != before || m_errorOutput.size() != errorBefore)
        return true;
    if (m_process.state() == QProcess::NotRunning)
        return false;
    timeoutMs = qBound(0, timeoutMs, 50); // look again often: either channel may bring news
    if (QCoreApplication::instance()) {
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &loop, &QEventLoop::quit);
        QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        m_process.waitForReadyRead(timeoutMs);
    }
    takeOutput();
    return true;
}

void SimProcess::takeOutput()
{
    m_errorOutput += QString::fromUtf8(m_process.readAllStandardError());
    m_partial += QString::fromUtf8(m_process.readAllStandardOutput());
    qsizetype end;
    while ((end = m_partial.indexOf(QLatin1Char('\n'))) >= 0) {
        m_lines.append(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
}
