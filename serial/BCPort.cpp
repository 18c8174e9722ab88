#include "BCPort.h"

#include <QCollator>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <exception>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {

const char* const RegistryMessage = "Ошибка обращения к системному реестру";
const char* const NotFoundMessage = "Попытка открыть несуществующий COM-порт";
const char* const BusyMessage = "Порт занят другой программой";
const char* const NoRightsMessage =
    "Нет прав доступа к порту (пользователь должен входить в группу dialout)";
const char* const SetupCommMessage = "Ошибка функции SetupComm";
const char* const SetCommStateMessage = "Ошибка функции SetCommState";
const char* const EscapeMessage = "Ошибка функции EscapeCommFunction";
const char* const PurgeMessage = "Ошибка функции PurgeComm";
const char* const WriteMessage = "Ошибка записи в порт";
const char* const ReadMessage = "Ошибка чтения из порта";
const char* const PropertyMessage = "Нельзя менять свойство, пока порт открыт";
const char* const LostMessage = "Связь с портом потеряна";

[[noreturn]] void fail(const char* message)
{
    throw ESerialError(QString::fromUtf8(message));
}

// True when the current user may read and write the device file. Only a refusal by the file's
// permissions counts; a missing file or an unknown platform answers true.
bool mayAccess(const QString& path)
{
#ifdef Q_OS_UNIX
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0 || errno != EACCES;
#else
    Q_UNUSED(path);
    return true;
#endif
}

// A pseudo-terminal has no modem lines; Qt answers that with UnsupportedOperationError.
bool modemLineFailed(QSerialPort& serial, bool ok)
{
    return !ok && serial.error() != QSerialPort::UnsupportedOperationError;
}

} // namespace

ESerialError::ESerialError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString ESerialError::message() const
{
    return QString::fromUtf8(what());
}

TBComPort::TBComPort(QObject* parent)
    : QObject(parent), m_serial(new QSerialPort(this)), m_hangupTimer(new QTimer(this))
{
    m_hangupTimer->setInterval(HangupPollInterval);

    connect(m_serial, &QSerialPort::readyRead, this, &TBComPort::handleReadyRead);
    connect(m_serial, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { handleError(error); });
    connect(m_hangupTimer, &QTimer::timeout, this, &TBComPort::handleHangupPoll);
}

TBComPort::~TBComPort()
{
    try {
        Close();
    } catch (const std::exception&) {
        // Close has released the device already; nobody is left to tell.
    }
}

void TBComPort::SetPort(const QString& name)
{
    if (m_connected)
        fail(PropertyMessage);
    m_port = name;
}

bool TBComPort::Connected() const
{
    return m_connected;
}

void TBComPort::EnumComPorts(QStringList& list) const
{
    std::optional<QStringList> names = m_enumerator ? m_enumerator() : systemPorts();
    if (!names)
        fail(RegistryMessage);

    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::sort(names->begin(), names->end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    list = *names;
}

void TBComPort::setPortEnumerator(TPortEnumerator enumerator)
{
    m_enumerator = std::move(enumerator);
}

#ifdef Q_OS_LINUX
namespace {

// A legacy 8250 port name is listed by the kernel whether or not a UART answers behind it.
bool hasUart(const QString& name)
{
    const int fd = ::open(QFile::encodeName(QStringLiteral("/dev/") + name).constData(),
                          O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno == EACCES || errno == EBUSY; // there, but not ours to open now
    serial_struct info{};
    const bool known = ::ioctl(fd, TIOCGSERIAL, &info) != 0 || info.type != PORT_UNKNOWN;
    ::close(fd);
    return known;
}

// The serial devices the kernel lists: every tty backed by a device. This is the list Qt's
// port enumeration gives too, without its walk through every attribute of every tty, which
// cost the start-up tens of milliseconds.
std::optional<QStringList> kernelPorts()
{
    QDir ttys(QStringLiteral("/sys/class/tty"));
    if (!ttys.exists())
        return std::nullopt;
    QStringList names;
    for (const QString& name : ttys.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QFileInfo::exists(ttys.filePath(name + QStringLiteral("/device"))))
            continue;
        if (name.startsWith(QLatin1String("ttyS")) && !hasUart(name))
            continue;
        names.append(name);
    }
    return names;
}

} // namespace
#endif

std::optional<QStringList> TBComPort::systemPorts()
{
#ifdef Q_OS_LINUX
    if (auto names = kernelPorts())
        return names;
#endif
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    return names;
}

// The device file the port name stands for: a name with a "/" is a path, any other name lives
// in /dev, as QSerialPort maps it.
QString TBComPort::deviceLocation() const
{
    if (m_port.contains(QLatin1Char('/')))
        return QFileInfo(m_port).absoluteFilePath();
    return QStringLiteral("/dev/") + m_port;
}

void TBComPort::Open()
{
    if (m_connected)
        return;

    const QString location = deviceLocation();
    m_serial->setPortName(m_port.contains(QLatin1Char('/')) ? location : m_port);

    // Line settings go in before open: a pseudo-terminal refuses some of them once open.
    if (!m_serial->setBaudRate(QSerialPort::Baud9600) ||
        !m_serial->setDataBits(QSerialPort::Data8) || !m_serial->setParity(QSerialPort::NoParity) ||
        !m_serial->setStopBits(QSerialPort::OneStop) ||
        !m_serial->setFlowControl(QSerialPort::NoFlowControl))
        fail(SetCommStateMessage);

    if (!m_serial->open(QIODevice::ReadWrite)) {
        switch (m_serial->error()) {
        case QSerialPort::DeviceNotFoundError:
            fail(NotFoundMessage);
        case QSerialPort::PermissionError:
            fail(mayAccess(location) ? BusyMessage : NoRightsMessage);
        default:
            fail(SetupCommMessage);
        }
    }

    if (modemLineFailed(*m_serial, m_serial->setDataTerminalReady(true)) ||
        modemLineFailed(*m_serial, m_serial->setRequestToSend(true))) {
        m_serial->close();
        fail(SetCommStateMessage);
    }
    // Whatever reached the device while nobody held it is not ours.
    m_serial->clear(QSerialPort::AllDirections);
    m_serial->clearError();

    m_connected = true;
    m_reported = false;
    m_rxHeld = false;
    m_lostInWrite = false;
    ++m_cycle;
    m_hangupTimer->start();
}

void TBComPort::Close()
{
    if (!m_connected)
        return;

    // The connected flag goes first: whatever the device reports while being closed is no
    // failure of an open port, and the device is released even when a step below fails.
    m_connected = false;
    const char* error = nullptr;
    if (modemLineFailed(*m_serial, m_serial->setDataTerminalReady(false)) ||
        modemLineFailed(*m_serial, m_serial->setRequestToSend(false)))
        error = EscapeMessage;
    if (!error && !m_serial->clear(QSerialPort::AllDirections))
        error = PurgeMessage;

    releaseDevice();
    if (error)
        fail(error);
}

void TBComPort::releaseDevice()
{
    m_hangupTimer->stop();
    m_serial->close();
    m_connected = false;
    m_rxHeld = false;
}

int TBComPort::Write(const std::string& bytes)
{
    if (!m_connected)
        fail(WriteMessage);
    if (bytes.empty())
        return 0;

    const qint64 size = static_cast<qint64>(bytes.size());
    const std::chrono::milliseconds timeout{
        std::max<qint64>(0, Timeouts.WriteTotalMultiplier * size + Timeouts.WriteTotalConstant)};
    const unsigned cycle = m_cycle;

    // waitForBytesWritten also reads and emits readyRead; handleReadyRead holds it meanwhile.
    m_writing = true;
    bool ok = m_serial->write(bytes.data(), size) == size;
    const QDeadlineTimer deadline(timeout);
    while (ok && m_serial->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        ok = left > 0 && m_serial->waitForBytesWritten(static_cast<int>(left));
    }
    m_writing = false;

    if (m_lostInWrite) {
        // The write failure thrown here is the one report of the loss.
        releaseDevice();
        reportOnce(QString::fromUtf8(LostMessage), true);
        fail(WriteMessage);
    }
    if (!ok) {
        // What did not leave must not leave later, in the middle of the next command.
        m_serial->clear(QSerialPort::Output);
    }
    if (m_rxHeld) {
        m_rxHeld = false;
        QMetaObject::invokeMethod(
            this,
            [this, cycle] {
                if (cycle == m_cycle)
                    deliverRx();
            },
            Qt::QueuedConnection);
    }
    if (!ok)
        fail(WriteMessage);
    return static_cast<int>(size);
}

std::string TBComPort::Read(int count)
{
    if (count <= 0)
        return {};
    if (!m_connected)
        fail(ReadMessage);
    std::string bytes(static_cast<size_t>(count), '\0');
    const qint64 got = m_serial->read(bytes.data(), count);
    if (got < 0)
        fail(ReadMessage);
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

void TBComPort::handleReadyRead()
{
    if (m_writing) {
        m_rxHeld = true;
        return;
    }
    deliverRx();
}

void TBComPort::deliverRx()
{
    if (!m_connected)
        return;
    const qint64 count = m_serial->bytesAvailable();
    if (count <= 0 || !OnRxChar)
        return;
    try {
        OnRxChar(this, static_cast<int>(std::min<qint64>(count, INT_MAX)));
    } catch (const ESerialError& e) {
        failWhileOpen(e.message());
    } catch (const std::exception& e) {
        failWhileOpen(QString::fromUtf8(e.what()));
    } catch (...) {
        failWhileOpen(QString::fromUtf8(ReadMessage));
    }
}

void TBComPort::handleError(int error)
{
    switch (error) {
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError:
        break;
    default:
        return; // NoError from open and clearError; timeouts and the rest belong to the caller
    }
    if (!m_connected)
        return;
    if (m_writing) {
        // Closing inside Qt's own wait is not safe; Write closes once the wait is over.
        m_lostInWrite = true;
        return;
    }
    // Close first: Qt keeps repeating the error for as long as the device stays open.
    failWhileOpen(QString::fromUtf8(LostMessage));
}

void TBComPort::handleHangupPoll()
{
#ifdef Q_OS_UNIX
    if (!m_connected || m_writing)
        return;
    pollfd fd{static_cast<int>(m_serial->handle()), 0, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)))
        failWhileOpen(QString::fromUtf8(LostMessage));
#endif
}

void TBComPort::failWhileOpen(const QString& message)
{
    if (!m_connected)
        return;
    // Lower the modem lines if the device still answers; a gone device may refuse, and what it
    // reports meanwhile is no new failure.
    m_connected = false;
    m_serial->setDataTerminalReady(false);
    m_serial->setRequestToSend(false);
    releaseDevice();
    reportOnce(message);
}

void TBComPort::reportOnce(const QString& message, bool reportedByCall)
{
    if (m_reported)
        return;
    m_reported = true;
    const unsigned cycle = m_cycle;
    QMetaObject::invokeMethod(
        this,
        [this, cycle, message, reportedByCall] {
            // A report for a cycle that a new open has replaced would describe the wrong port.
            if (cycle == m_cycle)
                emit failed(message, reportedByCall);
        },
        Qt::QueuedConnection);
}
