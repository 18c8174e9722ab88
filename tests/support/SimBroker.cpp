// The simulator of a Windows test under Wine, run by the Linux side (scripts/windows/sim-broker).
// The broker's folder (RC_SIM_BROKER, a Windows path) holds, for simulator N:
//   N.args  written by the test (one argument a line): start a simulator
//   N.port  written by the broker: the COM name mapped to its pseudo-terminal
//   N.in    its standard input, appended to by the test
//   N.out   N.err  its standard output and error
//   N.kill  written by the test: SIGKILL it
//   N.exit  written by the broker once it has ended
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

QString brokerFolder()
{
    return qEnvironmentVariable("RC_SIM_BROKER");
}

int nextNumber()
{
    static int number = 0;
    return ++number;
}

QByteArray readFrom(const QString& path, qint64& offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        return {};
    const QByteArray bytes = file.readAll();
    offset += bytes.size();
    return bytes;
}

// Waits a little, keeping a window under test running when there is an application.
void pause(int ms)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
    QThread::msleep(static_cast<unsigned long>(qBound(0, ms, 20)));
}

} // namespace

SimProcess::SimProcess(QStringList extraArgs) : m_args(std::move(extraArgs)) {}

SimProcess::~SimProcess()
{
    if (m_number == 0 || ended())
        return;
    command(QStringLiteral("quit"));
    const QDeadlineTimer deadline(5000);
    while (!ended() && !deadline.hasExpired())
        pause(20);
    if (!ended())
        kill();
}

QString SimProcess::program()
{
    return QStringLiteral("rc-receiver-sim (Linux side, folder %1)").arg(brokerFolder());
}

QString SimProcess::sharedFolder()
{
    return QDir::fromNativeSeparators(brokerFolder());
}

// Wine's drive Z: is the Linux side's root.
QString SimProcess::simulatorPath(const QString& path)
{
    QString unixPath = QDir::fromNativeSeparators(path);
    if (unixPath.startsWith(QLatin1String("Z:"), Qt::CaseInsensitive))
        unixPath.remove(0, 2);
    return unixPath;
}

QString SimProcess::brokerFile(const char* suffix) const
{
    return QDir(brokerFolder()).filePath(QString::number(m_number) + QLatin1String(suffix));
}

bool SimProcess::ended() const
{
    return QFile::exists(brokerFile(".exit"));
}

bool SimProcess::start(int timeoutMs)
{
    if (brokerFolder().isEmpty()) {
        m_error = QStringLiteral("RC_SIM_BROKER is not set: under Wine the Linux side runs the "
                                 "simulator (scripts/windows/wine-run)");
        return false;
    }
    m_number = nextNumber();
    {
        QFile request(brokerFile(".args.new"));
        if (!request.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write %1").arg(request.fileName());
            return false;
        }
        for (const QString& arg : m_args)
            request.write((arg + QLatin1Char('\n')).toUtf8());
    }
    QFile::rename(brokerFile(".args.new"), brokerFile(".args"));

    const QDeadlineTimer deadline(timeoutMs);
    while (m_lines.isEmpty()) {
        if (deadline.hasExpired() || !readMore(int(deadline.remainingTime()))) {
            m_error = QStringLiteral("%1 gave no device path: %2")
                          .arg(program(), m_errorOutput.trimmed());
            return false;
        }
    }
    QFile port(brokerFile(".port"));
    if (!port.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the broker named no COM port");
        return false;
    }
    m_port = QString::fromUtf8(port.readAll()).trimmed();
    return true;
}

QString SimProcess::path() const
{
    return m_port;
}

void SimProcess::command(const QString& line)
{
    QFile input(brokerFile(".in"));
    if (input.open(QIODevice::WriteOnly | QIODevice::Append))
        input.write((line + QLatin1Char('\n')).toUtf8());
}

void SimProcess::kill()
{
    if (m_number == 0)
        return;
    QFile(brokerFile(".kill")).open(QIODevice::WriteOnly);
    const QDeadlineTimer deadline(5000);
    while (!ended() && !deadline.hasExpired())
        QThread::msleep(10);
}

qint64 SimProcess::pid() const
{
    return m_number; // not a process of this system: the broker's number for it
}

bool SimProcess::readMore(int timeoutMs)
{
    const QDeadlineTimer deadline(qBound(0, timeoutMs, 50));
    for (;;) {
        const bool over = ended(); // before reading, so nothing written before the end is missed
        const int before = m_lines.size();
        const int errorBefore = m_errorOutput.size();
        takeOutput();
        if (m_lines.size() != before || m_errorOutput.size() != errorBefore)
            return true;
        if (over)
            return false;
        if (deadline.hasExpired())
            return true;
        pause(10);
    }
}

void SimProcess::takeOutput()
{
    appendOutput(readFrom(brokerFile(".out"), m_outputRead),
                 readFrom(brokerFile(".err"), m_errorRead));
}
