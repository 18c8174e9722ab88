// The Windows line: the overlapped handle opened and set up step by step, the watch of one
// WaitCommEvent at a time (and Wine's quirks with it), writes and reads with completion records
// of their own, and a close that releases the device whichever step fails.
#include "Win32Line.h"

#include <QTimer>
#include <QWinEventNotifier>

#include <algorithm>
#include <string>

namespace {

constexpr DWORD DiscardBoth = PURGE_RXCLEAR | PURGE_TXCLEAR;
constexpr DWORD AbortAndDiscard = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
constexpr DWORD AbortWrites = PURGE_TXABORT | PURGE_TXCLEAR;
constexpr DWORD CancelWaitMs = 1000; // a cancelled transfer ends at once; this only bounds it
constexpr int CheckIntervalMs = 1000;
constexpr int RearmDelayMs = 5;

DWORD systemTimeout(int value)
{
    return value < 0 ? MAXDWORD : static_cast<DWORD>(value);
}

} // namespace

// One overlapped read or write: its completion record, the event it signals and, for a write,
// its own copy of the bytes, so that a transfer the driver keeps never points into freed memory.
struct Win32Line::Transfer
{
    const Win32Api& api;
    OVERLAPPED overlapped{};
    std::string bytes;

    explicit Transfer(const Win32Api& functions, const char* data = nullptr, std::size_t size = 0)
        : api(functions), bytes(data ? std::string(data, size) : std::string())
    {
        overlapped.hEvent = api.CreateEventA(nullptr, TRUE, FALSE, nullptr);
    }
    ~Transfer()
    {
        if (overlapped.hEvent)
            api.CloseHandle(overlapped.hEvent);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool ended() const { return api.WaitForSingleObject(overlapped.hEvent, 0) == WAIT_OBJECT_0; }
};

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

QString portDevicePath(const QString& name)
{
    return QStringLiteral("\\\\.\\") + name;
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

Win32Line::Win32Line(const Win32Api& api) : m_api(api)
{
    m_notifier = std::make_unique<QWinEventNotifier>();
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
        if (m_watchState == Watch::Rearming && armWatch() != ERROR_SUCCESS)
            tellLost();
    });
}

Win32Line::~Win32Line()
{
    close();
    m_rearm.reset();
    m_check.reset();
    m_notifier.reset();
    if (m_watchEvent)
        m_api.CloseHandle(m_watchEvent);
    // A driver that still holds a write may yet complete it into its record: those stay with
    // the system.
    for (std::unique_ptr<Transfer>& transfer : m_unfinished)
        static_cast<void>(transfer.release());
}

LineFailure Win32Line::open(const QString& name, const LineSettings& settings, Events events)
{
    if (m_device != INVALID_HANDLE_VALUE)
        return LineFailure::None;

    if (!m_watchEvent) {
        m_watchEvent = m_api.CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!m_watchEvent)
            return LineFailure::QueuesOrOtherRefusal;
        m_notifier->setHandle(m_watchEvent);
    }

    const QByteArray path = portDevicePath(name).toLocal8Bit();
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
            return LineFailure::QueuesOrOtherRefusal;
        }
    }

    if (!m_api.SetupComm(m_device, static_cast<DWORD>(settings.inQueueSize),
                         static_cast<DWORD>(settings.outQueueSize)))
        return failOpen(LineFailure::QueuesOrOtherRefusal);
    DCB dcb = lineControl(settings);
    if (!m_api.SetCommState(m_device, &dcb))
        return failOpen(LineFailure::Settings);
    COMMTIMEOUTS timeouts = lineTimeouts(settings.timeouts);
    if (!m_api.SetCommTimeouts(m_device, &timeouts))
        return failOpen(LineFailure::Timeouts);
    // Whatever reached the device while nobody held it is not ours (Wine on a pseudo-terminal
    // keeps it). A queue that cannot be emptied is no reason to refuse the port: the open steps
    // are the queue sizes, the line settings, the timeouts and the watch.
    static_cast<void>(m_api.PurgeComm(m_device, DiscardBoth));
    // The events to watch have no failure of their own: the device refused to be opened.
    if (!m_api.SetCommMask(m_device, WatchedEvents))
        return failOpen(LineFailure::QueuesOrOtherRefusal);
    // A line without modem status lines (Wine's pseudo-terminal) cannot watch their changes,
    // which nothing here listens to: watch the rest. This is asked before the first wait:
    // Wine 8 refuses a wait that includes them, but Wine 10 never returns from it.
    DWORD modemStatus = 0;
    if (!m_api.GetCommModemStatus(m_device, &modemStatus) && noModemControl(::GetLastError()) &&
        !m_api.SetCommMask(m_device, WatchedEvents & ~ModemStatusEvents))
        return failOpen(LineFailure::QueuesOrOtherRefusal);

    m_events = std::move(events);
    m_notifier->setEnabled(true);
    m_check->start();
    // A refusal to watch is the line lost, told once the port is open, from the event loop.
    if (armWatch() != ERROR_SUCCESS) {
        QTimer::singleShot(0, m_notifier.get(), [this] {
            if (m_watchState == Watch::Refused)
                tellLost();
        });
    }
    return LineFailure::None;
}

LineFailure Win32Line::failOpen(LineFailure failure)
{
    release();
    return failure;
}

// Starts the overlapped wait for the next line events: ERROR_SUCCESS, or why it could not be
// started (the watch is then Refused).
DWORD Win32Line::armWatch()
{
    m_watchState = Watch::Refused;
    if (!m_api.ResetEvent(m_watchEvent))
        return ::GetLastError();
    m_watch = OVERLAPPED{};
    m_watch.hEvent = m_watchEvent;
    m_reported = 0;
    if (m_api.WaitCommEvent(m_device, &m_reported, &m_watch)) {
        // Ended at once: the notifier hears of it through the event all the same.
        if (!m_api.SetEvent(m_watchEvent))
            return ::GetLastError();
        m_watchState = Watch::Pending;
        return ERROR_SUCCESS;
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_IO_PENDING)
        m_watchState = Watch::Pending;
    return error == ERROR_IO_PENDING ? ERROR_SUCCESS : error;
}

void Win32Line::handleWatch()
{
    // Only a pending wait ends. Any other signal is no news: one posted before a close, or a
    // late one of a wait already handled, which Wine gives now and then after ending a wait on
    // a pseudo-terminal.
    if (m_watchState != Watch::Pending)
        return;
    // Reset first, then ask whether the wait is over: an end after the question signals again.
    // (Under Wine an end can also be lost: see checkLine.)
    if (!m_api.ResetEvent(m_watchEvent)) {
        tellLost(); // the line can no longer be watched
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
        m_watchState = Watch::Rearming;
        m_rearm->start();
        return;
    }
    m_watchState = Watch::Idle;
    if (!ok) {
        // The device went away: a pulled adapter ends the wait with an error.
        tellLost();
        return;
    }
    const DWORD reported = m_reported;
    DWORD errors = 0;
    COMSTAT status{};
    if ((reported & EV_ERR) && !m_api.ClearCommError(m_device, &errors, &status)) {
        tellFailed(LineFailure::Status);
        return;
    }
    // Watch again before telling, so that bytes arriving meanwhile wake the next wait.
    if (armWatch() != ERROR_SUCCESS) {
        tellLost();
        return;
    }
    // A copy: the handler may close the line, which lets go of the events.
    if (const auto arrived = m_events.bytesArrived; (reported & EV_RXCHAR) && arrived)
        arrived();
}

bool Win32Line::deviceAnswers()
{
    DWORD errors = 0;
    COMSTAT status{};
    return m_api.ClearCommError(m_device, &errors, &status);
}

void Win32Line::checkLine()
{
    if (m_device == INVALID_HANDLE_VALUE)
        return;
    DWORD errors = 0;
    COMSTAT status{};
    if (!m_api.ClearCommError(m_device, &errors, &status)) {
        tellLost();
        return;
    }
    // Bytes that still wait at the next check, with the wait pending all along, were never
    // told. Wine 8 can lose a wait's end: its worker thread writes the end into the record and
    // signals, and the call that began the wait, returning later, writes "pending" over it;
    // nothing signals again. Reading the bytes leaves the wait alone.
    const bool unread = status.cbInQue > 0 && m_watchState == Watch::Pending;
    const bool tell = unread && m_unreadAtCheck;
    m_unreadAtCheck = unread && !tell;
    if (const auto arrived = m_events.bytesArrived; tell && arrived)
        arrived();
}

// Stops watching before telling: the handler closes the line, and nothing more is told.
void Win32Line::tellLost()
{
    stopWatch();
    // A copy: the handler closes the line, which lets go of the events.
    if (const auto lost = m_events.lost)
        lost();
}

void Win32Line::tellFailed(LineFailure failure)
{
    stopWatch();
    if (const auto failed = m_events.failed)
        failed(failure);
}

void Win32Line::stopWatch()
{
    m_unreadAtCheck = false;
    m_notifier->setEnabled(false);
    m_check->stop();
    m_rearm->stop();
    if (m_watchState == Watch::Pending) {
        // An empty mask ends the pending wait; cancelling covers a driver that keeps it. The
        // completion record must stay untouched until the wait has ended.
        m_api.SetCommMask(m_device, 0);
        m_api.CancelIoEx(m_device, &m_watch);
        m_api.WaitForSingleObject(m_watchEvent, CancelWaitMs);
    }
    m_watchState = Watch::Idle;
}

void Win32Line::release()
{
    if (m_device == INVALID_HANDLE_VALUE)
        return;
    stopWatch();
    m_api.CloseHandle(m_device);
    m_device = INVALID_HANDLE_VALUE;
    m_events = Events();
    // Closing the device ends what a driver still held, if anything does.
    m_unfinished.erase(
        std::remove_if(m_unfinished.begin(), m_unfinished.end(),
                       [](const std::unique_ptr<Transfer>& t) { return t->ended(); }),
        m_unfinished.end());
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

    auto transfer = std::make_unique<Transfer>(m_api, data, size);
    if (!transfer->overlapped.hEvent)
        return LineFailure::Write;
    const DWORD length = static_cast<DWORD>(size);
    if (!m_api.WriteFile(m_device, transfer->bytes.data(), length, nullptr,
                         &transfer->overlapped) &&
        ::GetLastError() != ERROR_IO_PENDING)
        return failWrite();
    // The driver ends the transfer at the line's own write timeout; this wait only bounds a
    // driver that does not.
    const DWORD waitMs = static_cast<DWORD>(
        std::clamp<long long>(timeout.count(), 0, static_cast<long long>(MAXDWORD - 1)));
    if (m_api.WaitForSingleObject(transfer->overlapped.hEvent, waitMs) != WAIT_OBJECT_0) {
        if (!cancel(*transfer))
            keepUnfinished(std::move(transfer));
        return failWrite();
    }
    DWORD written = 0;
    if (!m_api.GetOverlappedResult(m_device, &transfer->overlapped, &written, FALSE) ||
        written != length)
        return failWrite();
    return LineFailure::None;
}

// Ends a write that has outlasted its time: the purge aborts it, the cancel covers a driver
// that keeps it. False when the driver holds on to it even then.
bool Win32Line::cancel(Transfer& transfer)
{
    m_api.PurgeComm(m_device, AbortWrites);
    m_api.CancelIoEx(m_device, &transfer.overlapped);
    return m_api.WaitForSingleObject(transfer.overlapped.hEvent, CancelWaitMs) == WAIT_OBJECT_0;
}

void Win32Line::keepUnfinished(std::unique_ptr<Transfer> transfer)
{
    m_unfinished.push_back(std::move(transfer));
}

LineFailure Win32Line::failWrite()
{
    // What did not leave must not leave later, in the middle of the next command.
    m_api.PurgeComm(m_device, AbortWrites);
    // A device that no longer answers has gone. That is told from inside the write, so that
    // the write's failure is the one report of it.
    if (!deviceAnswers())
        tellLost();
    return LineFailure::Write;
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

    Transfer transfer(m_api);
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
