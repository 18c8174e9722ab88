// The serial line on Windows, over the Win32 communications functions: an overlapped handle,
// watched by a QWinEventNotifier on an overlapped WaitCommEvent (no thread of its own, so a
// close made from inside a notification cannot deadlock).
#pragma once

#include "SerialLine.h"
#include "Win32Api.h"

#include <memory>
#include <vector>

class QTimer;
class QWinEventNotifier;

// The line events watched: received characters, transmit queue empty, CTS, DSR and RLSD
// changes, line errors, ring, input queue 80% full (not breaks, not an event character).
constexpr DWORD WatchedEvents =
    EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR | EV_RLSD | EV_ERR | EV_RING | EV_RX80FULL;

// The changes of the modem's status lines among them.
constexpr DWORD ModemStatusEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING;

// The device control block the line is opened with.
DCB lineControl(const LineSettings& settings);
// The timeouts as the system takes them: a negative value is all bits set.
COMMTIMEOUTS lineTimeouts(const TComTimeouts& timeouts);

// A request on the modem lines (switching DTR or RTS, reading their status) failed for want of
// modem control, which is no failure of the line.
bool noModemControl(DWORD error);

class Win32Line : public SerialLine
{
public:
    explicit Win32Line(const Win32Api& api = Win32Api());
    ~Win32Line() override;
    Win32Line(const Win32Line&) = delete;
    Win32Line& operator=(const Win32Line&) = delete;

    LineFailure open(const QString& name, const LineSettings& settings, Events events) override;
    LineFailure close() override;
    LineFailure write(const char* data, std::size_t size,
                      std::chrono::milliseconds timeout) override;
    LineFailure waiting(std::size_t& count) override;
    LineFailure read(char* data, std::size_t size, std::size_t& got) override;

private:
    // The watch for line events, one overlapped WaitCommEvent at a time.
    enum class Watch
    {
        Idle,     // no wait: the line is closed, a failure has been told, or one wait has
                  // ended and the next is about to start
        Pending,  // a wait is pending, or has ended and is not yet handled
        Refused,  // the wait could not be started: told as the line lost, from the event loop
        Rearming, // Wine ended the wait at once: the rearm timer starts it again shortly
    };
    struct Transfer;

    DWORD armWatch();
    void handleWatch();
    void checkLine();
    void stopWatch();
    void tellLost();
    void tellFailed(LineFailure failure);
    bool deviceAnswers();
    bool cancel(Transfer& transfer);
    void keepUnfinished(std::unique_ptr<Transfer> transfer);
    void release();
    LineFailure failOpen(LineFailure failure);
    LineFailure failWrite();

    Win32Api m_api;
    Events m_events;
    HANDLE m_device = INVALID_HANDLE_VALUE;
    Watch m_watchState = Watch::Idle;
    bool m_unreadAtCheck = false; // bytes waited at the last check, the wait pending
    // The wait's event, completion record and the events it reports.
    HANDLE m_watchEvent = nullptr;
    OVERLAPPED m_watch{};
    DWORD m_reported = 0;
    std::unique_ptr<QWinEventNotifier> m_notifier;
    // Asks the line's state now and then: Wine never ends the wait when the far end of its
    // pseudo-terminal goes away, but from then on the state cannot be queried.
    std::unique_ptr<QTimer> m_check;
    std::unique_ptr<QTimer> m_rearm;
    // Writes that a driver kept in spite of the purge and the cancel: their completion records
    // and bytes stay alive until the driver lets go of them.
    std::vector<std::unique_ptr<Transfer>> m_unfinished;
};
