/*
 * Passes the byte counts of a port's completed writes to a test callback. On Windows, tapWrites
 * gives the port a line whose wrappers note each write's transfer. When that transfer's result
 * shows bytes done, the wrappers call the callback that WriteTap holds in shared state. Elsewhere,
 * WriteTap connects to bytesWritten instead.
 */
#include "WriteTap.h"

#include "BCPort.h"

#ifdef Q_OS_WIN
#include "Win32Line.h"

namespace {

std::function<void(std::size_t)> tapped;
LPOVERLAPPED lastWrite = nullptr; // the transfer of the write in progress

BOOL WINAPI tappedWrite(HANDLE device, LPCVOID data, DWORD size, LPDWORD written,
                        LPOVERLAPPED transfer)
{
    lastWrite = transfer;
    return ::WriteFile(device, data, size, written, transfer);
}

BOOL WINAPI tappedResult(HANDLE device, LPOVERLAPPED transfer, LPDWORD done, BOOL wait)
{
    const BOOL ok = ::GetOverlappedResult(device, transfer, done, wait);
    // The error is saved before the callback runs and restored after it, so the line sees
    // GetOverlappedResult's own last error.
    const DWORD error = ::GetLastError();
    if (ok && transfer == lastWrite && *done > 0 && tapped) {
        // Cleared before the callback, so a later result query on the same transfer does not
        // report its bytes again.
        lastWrite = nullptr;
        tapped(*done);
    }
    ::SetLastError(error);
    return ok;
}

} // namespace

void tapWrites(TBComPort& port)
{
    Win32Api api;
    api.WriteFile = tappedWrite;
    api.GetOverlappedResult = tappedResult;
    port.setLine(std::make_unique<Win32Line>(api));
}

WriteTap::WriteTap(TBComPort&, std::function<void(std::size_t)> taken)
{
    tapped = std::move(taken);
}

WriteTap::~WriteTap()
{
    tapped = nullptr;
}

#else
#include "QtSerialLine.h"

void tapWrites(TBComPort&) {}

WriteTap::WriteTap(TBComPort& port, std::function<void(std::size_t)> taken)
{
    QSerialPort* serial = &static_cast<QtSerialLine&>(port.line()).serialPort();
    m_connection =
        QObject::connect(serial, &QSerialPort::bytesWritten,
                         [taken = std::move(taken)](qint64 n) { taken(std::size_t(n)); });
}

WriteTap::~WriteTap()
{
    QObject::disconnect(m_connection);
}
#endif
