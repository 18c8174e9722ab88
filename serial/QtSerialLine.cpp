// The Linux line over QSerialPort: the settings given before open, DTR and RTS, the write
// waited for within its time, and Qt's errors and a hang-up poll told as the line lost.
#include "QtSerialLine.h"

#include "LockFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// True when the current user may read and write the device file. Only a refusal by the file's
// permissions counts; a missing file answers true.
bool mayAccess(const QString& path)
{
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0 || errno != EACCES;
}

// Qt sets IGNPAR for no parity, and a UART driver then drops a byte received with a framing
// error. With these four clear, every byte is passed on as it came, with no marks in between.
bool passEveryByte(int fd)
{
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return false;
    tio.c_iflag &= ~static_cast<tcflag_t>(IGNPAR | INPCK | PARMRK | ISTRIP);
    return ::tcsetattr(fd, TCSANOW, &tio) == 0;
}

// Qt applies the line settings inside open, so a refusal of them comes as an open error with no
// name of its own. A device that opens and answers as a terminal refused the settings; anything
// else refused to be opened at all.
LineFailure unnamedOpenRefusal(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return LineFailure::QueuesOrOtherRefusal;
    termios tio{};
    const bool terminal = ::tcgetattr(fd, &tio) == 0;
    ::close(fd);
    return terminal ? LineFailure::Settings : LineFailure::QueuesOrOtherRefusal;
}

// A name that no file can have (too long as a whole or in one part, or with a zero byte), or
// a path through something that is no folder: Qt would try its lock file first, and its
// failure there reads as a port held by another program.
bool cannotExist(const QString& location)
{
    const QByteArray path = QFile::encodeName(location);
    if (path.isEmpty() || path.contains('\0'))
        return true;
    struct stat info
    {};
    if (::stat(path.constData(), &info) == 0)
        return false;
    return errno == ENOENT || errno == ENAMETOOLONG || errno == ENOTDIR || errno == ELOOP;
}

// A pseudo-terminal has no modem lines; Qt answers that with UnsupportedOperationError, which
// is no failure.
bool modemLineFailed(QSerialPort& serial, bool ok)
{
    return !ok && serial.error() != QSerialPort::UnsupportedOperationError;
}

bool setModemLines(QSerialPort& serial, bool on)
{
    return !modemLineFailed(serial, serial.setDataTerminalReady(on)) &&
           !modemLineFailed(serial, serial.setRequestToSend(on));
}

// Runs a copy of the event's callback: the callback may close the line, which drops the events.
void tell(const std::function<void()>& event)
{
    if (auto copy = event)
        copy();
}

} // namespace

// As QSerialPort maps a name to its device.
QString portDevicePath(const QString& name)
{
    if (name.contains(QLatin1Char('/')))
        return QFileInfo(name).absoluteFilePath();
    return QStringLiteral("/dev/") + name;
}

QtSerialLine::QtSerialLine()
{
    m_hangupTimer.setInterval(HangupPollInterval);
    QObject::connect(&m_serial, &QSerialPort::readyRead, &m_serial,
                     [this] { tell(m_events.bytesArrived); });
    QObject::connect(&m_serial, &QSerialPort::errorOccurred, &m_serial,
                     [this](QSerialPort::SerialPortError error) { handleError(error); });
    QObject::connect(&m_hangupTimer, &QTimer::timeout, &m_serial, [this] { handleHangupPoll(); });
}

LineFailure QtSerialLine::open(const QString& name, const LineSettings& settings, Events events)
{
    const QString location = portDevicePath(name);
    if (cannotExist(location))
        return LineFailure::NotFound;
    m_serial.setPortName(location);

    // Line settings go in before open: a pseudo-terminal refuses some of them once open.
    if (!m_serial.setBaudRate(settings.baudRate) ||
        !m_serial.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits)) ||
        !m_serial.setParity(QSerialPort::NoParity) ||
        !m_serial.setStopBits(static_cast<QSerialPort::StopBits>(settings.stopBits)) ||
        !m_serial.setFlowControl(QSerialPort::NoFlowControl))
        return LineFailure::Settings;

    // A FIFO or a device where Qt looks for the port's lock file would hang Qt's lock check
    // in its open: the port counts as held, and the diagnosis names the file.
    if (lockFilePlanted(QString(), qtLockFile(QString(), location)))
        return LineFailure::Busy;
    if (!m_serial.open(QIODevice::ReadWrite)) {
        switch (m_serial.error()) {
        case QSerialPort::DeviceNotFoundError:
            return LineFailure::NotFound;
        case QSerialPort::PermissionError:
            return mayAccess(location) ? LineFailure::Busy : LineFailure::NoRights;
        default:
            return unnamedOpenRefusal(location);
        }
    }
    if (!passEveryByte(static_cast<int>(m_serial.handle())) || !setModemLines(m_serial, true)) {
        m_serial.close();
        return LineFailure::Settings;
    }
    // Whatever reached the device while nobody held it is not ours.
    m_serial.clear(QSerialPort::AllDirections);
    m_serial.clearError();
    m_events = std::move(events);
    m_hangupTimer.start();
    return LineFailure::None;
}

LineFailure QtSerialLine::close()
{
    if (!m_serial.isOpen())
        return LineFailure::None;
    // What the device reports while being closed goes nowhere.
    m_events = {};
    m_hangupTimer.stop();
    LineFailure failure = LineFailure::None;
    if (!setModemLines(m_serial, false))
        failure = LineFailure::ModemLines;
    else if (!m_serial.clear(QSerialPort::AllDirections))
        failure = LineFailure::Purge;
    m_serial.close();
    return failure;
}

LineFailure QtSerialLine::write(const char* data, std::size_t size,
                                std::chrono::milliseconds timeout)
{
    const qint64 length = static_cast<qint64>(size);
    bool ok = m_serial.write(data, length) == length;
    // waitForBytesWritten returns once the kernel has the bytes; it also reads and emits
    // readyRead meanwhile, which TBComPort holds until the write is over.
    const QDeadlineTimer deadline(timeout);
    while (ok && m_serial.bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        ok = left > 0 && m_serial.waitForBytesWritten(static_cast<int>(left));
    }
    if (ok)
        return LineFailure::None;
    if (m_serial.isOpen())
        m_serial.clear(QSerialPort::Output);
    return LineFailure::Write;
}

LineFailure QtSerialLine::waiting(std::size_t& count)
{
    count = static_cast<std::size_t>(std::max<qint64>(0, m_serial.bytesAvailable()));
    return LineFailure::None;
}

LineFailure QtSerialLine::read(char* data, std::size_t size, std::size_t& got)
{
    got = 0;
    const qint64 n = m_serial.read(data, static_cast<qint64>(size));
    if (n < 0)
        return LineFailure::Read;
    got = static_cast<std::size_t>(n);
    return LineFailure::None;
}

void QtSerialLine::handleError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        tell(m_events.lost);
        return;
    default:
        return; // NoError from open and clearError; timeouts and the rest belong to the caller
    }
}

void QtSerialLine::handleHangupPoll()
{
    pollfd fd{static_cast<int>(m_serial.handle()), 0, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)))
        tell(m_events.lost);
}
