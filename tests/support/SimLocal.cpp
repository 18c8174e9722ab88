// The simulator as a child process of the test, on a pseudo-terminal of this machine.
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

SimProcess::SimProcess(QStringList extraArgs) : m_args(std::move(extraArgs)) {}

SimProcess::~SimProcess()
{
    // NotRunning covers both a simulator never started and one already gone; otherwise quit,
    // terminate and kill each get 5 s, so the destructor may block for up to 15 s.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.write("quit\n");
    // Closing standard input after quit gives the simulator end of input as well.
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
    // RC_SIM_PATH must be defined as a string literal when this file is compiled.
    return QStringLiteral(RC_SIM_PATH);
}

QString SimProcess::sharedFolder()
{
    return QDir::tempPath();
}

QString SimProcess::simulatorPath(const QString& path)
{
    return path;
}

bool SimProcess::start(int timeoutMs)
{
    const QFileInfo binary(program());
    // Checked first, so a missing binary fails at once with a clear message instead of after the
    // wait.
    if (!binary.isFile() || !binary.isExecutable()) {
        m_error = QStringLiteral("simulator not built: %1 is missing").arg(program());
        return false;
    }
    m_process.start(program(), m_args);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(program(), m_process.errorString());
        return false;
    }
    // This deadline starts after waitForStarted, so start may take up to twice timeoutMs in all.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_lines.isEmpty()) {
        if (deadline.hasExpired() || !readMore(int(deadline.remainingTime()))) {
            // One last read, so the message carries all the standard error written before the
            // exit.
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

void SimProcess::command(const QString& line)
{
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    // Waiting for the write lets the line leave even with no event loop running.
    m_process.waitForBytesWritten(1000);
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
    // A call thus waits at most 50 ms and then returns true even when nothing came, so callers
    // loop until their own deadline; only a process that has ended with nothing new gives false.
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
    appendOutput(m_process.readAllStandardOutput(), m_process.readAllStandardError());
}
