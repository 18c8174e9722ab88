#include "Win32Line.h"

#include <QTimer>
#include <QWinEventNotifier>

#include <algorithm>

namespace {

constexpr DWORD DiscardBoth = PURGE_RXCLEAR | PURGE_TXCLEAR;
constexpr DWORD AbortAndDiscard = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD CancelWaitMs = 1000; // a cancelled wait completes at once; this only bounds it
constexpr int CheckIntervalMs = 1000;
constexpr int RearmDelayMs = 5;

// One overlapped read or write: its completion record and the event it signals.
struct Transfer
{
    OVERLAPPED overlapped{};
    Transfer() { overlapped.hEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr); }
    ~Transfer()
    {
        if (overlapped.hEvent)
            ::CloseHandle(overlapped.hEvent);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
};

DWORD systemTimeout(int value)
{
    return value < 0 ? MAXDWORD : static_cast<DWORD>(value);
}

} // namespace

DCB lineControl(const LineSettings& settings)
{
    DCB dcb{};
    dcb.DCBlength = sizeof(dcb);
    dcb.BaudRate = static_cast<DWORD>(settings.baudRate);
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE; // no parity is set, so none is checked
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fErrorChar = FALSE; // bytes received with errors stay as they came
    dcb.fNull = FALSE;      // 0x00 bytes are part of the frames
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    dcb.ByteSize = static_cast<BYTE>(settings.dataBits);
    dcb.Parity = NOPARITY;
    dcb.StopBits = settings.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return dcb;
}

COMMTIMEOUTS lineTimeouts(const TComTimeouts& timeouts)
{
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = systemTimeout(timeouts.ReadInterval);
    t.ReadTotalTimeoutMultiplier = systemTimeout(timeouts.ReadTotalMultiplier);
    t.ReadTotalTimeoutConstant = systemTimeout(timeouts.ReadTotalConstant);
    t.WriteTotalTimeoutMultiplier = systemTimeout(timeouts.WriteTotalMultiplier);
    t.WriteTotalTimeoutConstant = systemTimeout(timeouts.WriteTotalConstant);
    return t;
}

bool noModemControl(DWORD error)
{
    switch (error) {
    case ERROR_INVALID_FUNCTION: // a driver without the request
    case ERROR_NOT_SUPPORTED:    // a driver that says so; Wine on a pseudo-terminal
    case ERROR_FILE_NOT_FOUND:   // Wine on a pseudo-terminal, which has no modem lines
        return true;
    default:
        return false;
    }
}

Win32Line::Win32Line(const Win32Api& api)
    : m_api(api), m_watchEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    m_notifier = std::make_unique<QWinEventNotifier>(m_watchEvent);
    m_notifier->setEnabled(false);
    QObject::connect(m_notifier.get(), &QWinEventNotifier::activated, m_notifier.get(),
                     [this] { handleWatch(); });
    m_check = std::make_unique<QTimer>();
    m_check->setInterval(CheckIntervalMs);
    QObject::connect(m_check.get(), &QTimer::timeout, m_check.get(), [this] { checkLine(); });
    m_rearm = std::make_unique<QTimer>();
    m_rearm->setSingleShot(true);
    m_rearm->setInterval(RearmDelayMs);
    // A coarse timer this short is a window-message timer of 10 ms or more on Windows.
    m_rearm->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_rearm.get(), &QTimer::timeout, m_rearm.get(), [this] {
        if (m_device != INVALID_HANDLE_VALUE && !m_watching)
            armWatch();
    });
}

Win32Line::~Win32Line()
{
    close();
    m_rearm.reset();
    m_check.reset();
    m_notifier.reset();
    ::CloseHandle(m_watchEvent);
}

LineFailure Win32Line::open(const QString& name, const LineSettings& settings, Events events)
{
    if (m_device != INVALID_HANDLE_VALUE)
        return LineFailure::None;

    const QByteArray path = QByteArrayLiteral("\\\\.\\") + name.toLocal8Bit();
    m_device = m_api.CreateFileA(path.constData(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (m_device == INVALID_HANDLE_VALUE) {
        switch (::GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return LineFailure::NotFound;
        case ERROR_ACCESS_DENIED:
            return LineFailure::Busy;
        default:
            // Any other refusal carries on with no device, and the queue sizes are refused.
            return LineFailure::Queues;
        }
    }

    if (!m_api.SetupComm(m_device, static_cast<DWORD>(settings.inQueueSize),
                         static_cast<DWORD>(settings.outQueueSize)))
        return failOpen(LineFailure::Queues);
    DCB dcb = lineControl(settings);
    if (!m_api.SetCommState(m_device, &dcb))
        return failOpen(LineFailure::Settings);
    COMMTIMEOUTS timeouts = lineTimeouts(settings.timeouts);
    if (!m_api.SetCommTimeouts(m_device, &timeouts))
        return failOpen(LineFailure::Timeouts);
    // Whatever reached the device while nobody held it is not ours.
    if (!m_api.PurgeComm(m_device, DiscardBoth))
        return failOpen(LineFailure::Purge);
    // The events to watch belong to the line's set-up.
    if (!m_api.SetCommMask(m_device, WatchedEvents))
        return failOpen(LineFailure::Settings);

    m_events = std::move(events);
    m_notifier->setEnabled(true);
    m_check->start();
    // A line without modem status (Wine's pseudo-terminal) refuses to watch for its changes,
    // which nothing here listens to: watch the rest. Any other failure shows up as the first
    // notification, the line lost.
    if (!armWatch() && m_armError == ERROR_NOT_SUPPORTED &&
        m_api.SetCommMask(m_device, WatchedEvents & ~ModemStatusEvents))
        armWatch();
    return LineFailure::None;
}

LineFailure Win32Line::failOpen(LineFailure failure)
{
    release();
    return failure;
}

// Starts the overlapped wait for the next line events. When it cannot be started the event is
// set all the same, so the notifier reports the failure from the event loop.
bool Win32Line::armWatch()
{
    ::ResetEvent(m_watchEvent);
    m_watch = OVERLAPPED{};
    m_watch.hEvent = m_watchEvent;
    m_reported = 0;
    m_watching = true;
    m_armError = ERROR_SUCCESS;
    if (m_api.WaitCommEvent(m_device, &m_reported, &m_watch)) {
        ::SetEvent(m_watchEvent); // completed at once
        return true;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING)
        return true;
    m_watching = false;
    m_armError = error;
    ::SetEvent(m_watchEvent);
    return false;
}

void Win32Line::handleWatch()
{
    // A notice posted before a close (and perhaps a new open) is no completed wait.
    if (m_device == INVALID_HANDLE_VALUE)
        return;
    // Wine may signal the event before the wait has ended: reset it first, so that the end,
    // when it comes, signals it again, then ask whether the wait is over.
    ::ResetEvent(m_watchEvent);
    if (!m_watching) {
        // With no wait pending the event tells that the wait could not be started. Otherwise
        // it is a late signal of a wait already handled, which Wine gives now and then after
        // ending a wait on a pseudo-terminal: no news.
        if (m_armError != ERROR_SUCCESS)
            tellLost();
        return;
    }
    DWORD transferred = 0;
    const bool ok = m_api.GetOverlappedResult(m_device, &m_watch, &transferred, FALSE);
    const DWORD error = ok ? ERROR_SUCCESS : ::GetLastError();
    if (!ok && error == ERROR_IO_INCOMPLETE)
        return;
    if (!ok && error == ERROR_OPERATION_ABORTED) {
        // Nobody here ended the wait: Wine ends a pending wait on a pseudo-terminal at once.
        // Watch again shortly; a wait started with events already there ends at once with them,
        // and a device that has gone is found by the line's check.
        m_watching = false;
        m_rearm->start();
        return;
    }
    m_watching = false;
    const DWORD reported = m_reported;
    DWORD errors = 0;
    COMSTAT status{};
    if (!ok || ((reported & EV_ERR) && !m_api.ClearCommError(m_device, &errors, &status))) {
        // The device went away (a pulled adapter ends the wait with an error) or no longer
        // answers: nothing more will be heard from it.
        tellLost();
        return;
    }
    // Watch again before telling, so that bytes arriving meanwhile wake the next wait.
    armWatch();
    // A copy: the handler may close the line, which lets go of the events.
    if (const auto arrived = m_events.bytesArrived; (reported & EV_RXCHAR) && arrived)
        arrived();
}

void Win32Line::checkLine()
{
    DWORD errors = 0;
    COMSTAT status{};
    if (m_device != INVALID_HANDLE_VALUE && !m_api.ClearCommError(m_device, &errors, &status))
        tellLost();
}

void Win32Line::tellLost()
{
    m_notifier->setEnabled(false);
    m_check->stop();
    m_rearm->stop();
    // A copy: the handler closes the line, which lets go of the events.
    if (const auto lost = m_events.lost)
        lost();
}

void Win32Line::stopWatch()
{
    m_notifier->setEnabled(false);
    m_check->stop();
    m_rearm->stop();
    if (!m_watching)
        return;
    // An empty mask ends the pending wait; cancelling covers a driver that keeps it. The
    // completion record must stay untouched until the wait has ended.
    m_api.SetCommMask(m_device, 0);
    ::CancelIoEx(m_device, &m_watch);
    ::WaitForSingleObject(m_watchEvent, CancelWaitMs);
    m_watching = false;
}

void Win32Line::release()
{
    if (m_device == INVALID_HANDLE_VALUE)
        return;
    stopWatch();
    m_api.CloseHandle(m_device);
    m_device = INVALID_HANDLE_VALUE;
    m_events = Events();
}

LineFailure Win32Line::close()
{
    if (m_device == INVALID_HANDLE_VALUE)
        return LineFailure::None;

    LineFailure failure = LineFailure::None;
    for (const DWORD function : {DWORD(CLRDTR), DWORD(CLRRTS)}) {
        if (!m_api.EscapeCommFunction(m_device, function) && !noModemControl(::GetLastError()) &&
            failure == LineFailure::None)
            failure = LineFailure::ModemLines;
    }
    if (!m_api.PurgeComm(m_device, AbortAndDiscard) && failure == LineFailure::None)
        failure = LineFailure::Purge;
    release();
    return failure;
}

LineFailure Win32Line::write(const char* data, std::size_t size, std::chrono::milliseconds timeout)
{
    if (m_device == INVALID_HANDLE_VALUE)
        return LineFailure::Write;
    if (size == 0)
        return LineFailure::None;

    Transfer transfer;
    if (!transfer.overlapped.hEvent)
        return LineFailure::Write;
    const DWORD length = static_cast<DWORD>(size);
    DWORD written = 0;
    bool ok = m_api.WriteFile(m_device, data, length, nullptr, &transfer.overlapped) ||
              ::GetLastError() == ERROR_IO_PENDING;
    if (ok) {
        // The driver ends the transfer at the line's own write timeout; this wait only bounds a
        // driver that does not.
        const DWORD waitMs = static_cast<DWORD>(
            std::clamp<long long>(timeout.count(), 0, static_cast<long long>(MAXDWORD - 1)));
        const bool inTime =
            ::WaitForSingleObject(transfer.overlapped.hEvent, waitMs) == WAIT_OBJECT_0;
        if (!inTime)
            m_api.PurgeComm(m_device, PURGE_TXABORT | PURGE_TXCLEAR);
        ok = m_api.GetOverlappedResult(m_device, &transfer.overlapped, &written, TRUE) && inTime &&
             written == length;
    }
    if (!ok) {
        // What did not leave must not leave later, in the middle of the next command.
        m_api.PurgeComm(m_device, PURGE_TXABORT | PURGE_TXCLEAR);
        return LineFailure::Write;
    }
    return LineFailure::None;
}

LineFailure Win32Line::waiting(std::size_t& count)
{
    count = 0;
    if (m_device == INVALID_HANDLE_VALUE)
        return LineFailure::Status;
    DWORD errors = 0;
    COMSTAT status{};
    if (!m_api.ClearCommError(m_device, &errors, &status))
        return LineFailure::Status;
    count = status.cbInQue;
    return LineFailure::None;
}

LineFailure Win32Line::read(char* data, std::size_t size, std::size_t& got)
{
    got = 0;
    if (m_device == INVALID_HANDLE_VALUE)
        return LineFailure::Read;
    if (size == 0)
        return LineFailure::None;

    Transfer transfer;
    if (!transfer.overlapped.hEvent)
        return LineFailure::Read;
    DWORD done = 0;
    // With the line's timeouts a read completes at once with what has already arrived.
    const bool ok =
        (m_api.ReadFile(m_device, data, static_cast<DWORD>(size), nullptr, &transfer.overlapped) ||
         ::GetLastError() == ERROR_IO_PENDING) &&
        m_api.GetOverlappedResult(m_device, &transfer.overlapped, &done, TRUE);
    if (!ok)
        return LineFailure::Read;
    got = done;
    return LineFailure::None;
}

std::optional<QStringList> registryPorts(const Win32Api& api)
{
    HKEY key = nullptr;
    LONG rc =
        api.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
    if (rc == ERROR_FILE_NOT_FOUND)
        return QStringList();
    if (rc != ERROR_SUCCESS)
        return std::nullopt;

    QStringList names;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameLength = sizeof(name);
        BYTE value[256];
        DWORD valueLength = sizeof(value);
        DWORD type = 0;
        rc = api.RegEnumValueA(key, index, name, &nameLength, nullptr, &type, value, &valueLength);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            api.RegCloseKey(key);
            return std::nullopt;
        }
        QByteArray text(reinterpret_cast<const char*>(value), static_cast<int>(valueLength));
        while (text.endsWith('\0'))
            text.chop(1);
        names.append(QString::fromLocal8Bit(text));
    }
    api.RegCloseKey(key);
    return names;
}

std::unique_ptr<SerialLine> makeSystemLine()
{
    return std::make_unique<Win32Line>();
}

std::optional<QStringList> listSystemPorts()
{
    return registryPorts();
}
