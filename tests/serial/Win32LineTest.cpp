// The Win32 line under Wine against the simulated receiver on a mapped COM port. What Wine
// cannot show (a device lost while open, refusals of the driver) is shown by making one Win32
// function fail through the line's function table.
#include "Win32Line.h"
#include "Platform.h"
#include "SimProcess.h"
#include "Win32Failing.h"

#include "Frames.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Deadline = 10000;

// The device the line last obtained, and how often it was closed through the table (the
// line's events are closed there too, and not counted).
HANDLE device = INVALID_HANDLE_VALUE;
int closes = 0;
HANDLE WINAPI recordingOpen(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD disposition, DWORD flags, HANDLE model)
{
    device = ::CreateFileA(name, access, share, security, disposition, flags, model);
    return device;
}
BOOL WINAPI countingClose(HANDLE handle)
{
    if (handle == device) {
        ++closes;
        device = INVALID_HANDLE_VALUE; // the number may come back as another handle
    }
    return ::CloseHandle(handle);
}

HANDLE WINAPI failingEvent(LPSECURITY_ATTRIBUTES, BOOL, BOOL, LPCSTR)
{
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

// Runs the event loop for a while, for checks that something does not happen.
void keepRunning(int ms)
{
    waitUntil([] { return false; }, ms);
}

class Win32LineOnSimulator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start()) << sim.error().toStdString();
        closes = 0;
        api.CreateFileA = recordingOpen;
        api.CloseHandle = countingClose;
    }

    // Opens with the table as the test left it, counting what the line tells.
    LineFailure open(Win32Line& line)
    {
        SerialLine::Events events;
        events.bytesArrived = [this] { ++arrivals; };
        events.lost = [this, &line] {
            ++losses;
            line.close(); // as the port does, from inside the notification
        };
        events.failed = [this, &line](LineFailure failure) {
            failures.push_back(failure);
            line.close();
        };
        return line.open(sim.path(), LineSettings(), events);
    }

    // Collects what arrives until count bytes are there.
    std::string receive(Win32Line& line, std::size_t count)
    {
        std::string bytes;
        waitUntil([&] {
            std::size_t waiting = 0;
            if (line.waiting(waiting) != LineFailure::None || waiting == 0)
                return false;
            std::string chunk(waiting, '\0');
            std::size_t got = 0;
            if (line.read(chunk.data(), chunk.size(), got) != LineFailure::None)
                return false;
            bytes += chunk.substr(0, got);
            return bytes.size() >= count;
        });
        return bytes;
    }

    SimProcess sim{{"--no-pace"}};
    Win32Api api;
    int arrivals = 0;
    int losses = 0;
    std::vector<LineFailure> failures; // told by the watch
    bool inWrite = false;
};

TEST_F(Win32LineOnSimulator, ReadRequestIsAnsweredAndTheWatchTellsOfTheReply)
{
    Win32Line line(api);
    ASSERT_EQ(open(line), LineFailure::None);
    const char request = char(rc::ReadRequestByte);
    ASSERT_EQ(line.write(&request, 1, std::chrono::milliseconds(1100)), LineFailure::None);
    ASSERT_TRUE(sim.waitForLine("< read 31", Deadline));
    ASSERT_TRUE(waitUntil([&] { return arrivals > 0; }));
    EXPECT_TRUE(rc::isSettingsReply(receive(line, rc::FrameLength)));

    // A notice the receiver sends by itself wakes the watch again.
    const int before = arrivals;
    sim.command("code 12AB00FF");
    ASSERT_TRUE(waitUntil([&] { return arrivals > before; }));
    const std::string notice = receive(line, rc::NoticeLength);
    EXPECT_TRUE(rc::isCodeNotice(notice));
    EXPECT_EQ(rc::noticeCode(notice), U"12AB00FF");

    // Wine answers the modem lines of a pseudo-terminal with "not there": no failure.
    EXPECT_EQ(line.close(), LineFailure::None);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(losses, 0);
}

TEST_F(Win32LineOnSimulator, LineIsSetUpAsTheReceiverNeeds)
{
    static DCB dcb;
    static COMMTIMEOUTS timeouts;
    static DWORD mask, inQueue, outQueue;
    mask = 0;
    api.SetCommState = [](HANDLE h, LPDCB given) -> BOOL {
        dcb = *given;
        return ::SetCommState(h, given);
    };
    api.SetCommTimeouts = [](HANDLE h, LPCOMMTIMEOUTS given) -> BOOL {
        timeouts = *given;
        return ::SetCommTimeouts(h, given);
    };
    api.SetCommMask = [](HANDLE h, DWORD given) -> BOOL {
        if (mask == 0)
            mask = given; // the first: a pseudo-terminal, without modem lines, gets a second
        return ::SetCommMask(h, given);
    };
    api.SetupComm = [](HANDLE h, DWORD in, DWORD out) -> BOOL {
        inQueue = in;
        outQueue = out;
        return ::SetupComm(h, in, out);
    };
    Win32Line line(api);
    ASSERT_EQ(open(line), LineFailure::None);

    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_TRUE(dcb.fBinary);
    EXPECT_FALSE(dcb.fParity);
    EXPECT_FALSE(dcb.fOutxCtsFlow || dcb.fOutxDsrFlow || dcb.fDsrSensitivity);
    EXPECT_FALSE(dcb.fOutX || dcb.fInX);
    EXPECT_EQ(dcb.fDtrControl, DWORD(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, DWORD(RTS_CONTROL_ENABLE));
    EXPECT_FALSE(dcb.fNull);
    EXPECT_FALSE(dcb.fErrorChar);
    EXPECT_FALSE(dcb.fAbortOnError);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);

    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 100u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 1000u);

    EXPECT_EQ(inQueue, 2048u);
    EXPECT_EQ(outQueue, 2048u);
    EXPECT_EQ(mask, DWORD(EV_RXCHAR | EV_TXEMPTY | EV_CTS | EV_DSR | EV_RLSD | EV_ERR | EV_RING |
                          EV_RX80FULL));
}

// A device with modem status lines has their changes watched too; Wine's pseudo-terminal has
// none, and a wait that includes them would be refused (Wine 8) or never return (Wine 10).
TEST_F(Win32LineOnSimulator, TheModemLinesAreWatchedOnlyWhereTheDeviceHasThem)
{
    static DWORD watched;
    const struct
    {
        const char* what;
        decltype(Win32Api::GetCommModemStatus) modemStatus;
        DWORD expected;
    } cases[] = {
        {"a pseudo-terminal", ::GetCommModemStatus, WatchedEvents & ~ModemStatusEvents},
        {"a device that has them",
         [](HANDLE, LPDWORD status) -> BOOL {
             *status = MS_CTS_ON | MS_DSR_ON;
             return TRUE;
         },
         WatchedEvents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        watched = 0;
        Win32Api probed = api;
        probed.GetCommModemStatus = c.modemStatus;
        // Only the mask in force is of interest: the wait is refused, which loses the line.
        probed.WaitCommEvent = [](HANDLE h, LPDWORD, LPOVERLAPPED) -> BOOL {
            ::GetCommMask(h, &watched);
            ::SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        };
        Win32Line line(probed);
        losses = 0;
        ASSERT_EQ(open(line), LineFailure::None);
        ASSERT_TRUE(waitUntil([&] { return losses > 0; }));
        EXPECT_EQ(watched, c.expected);
    }
}

TEST(Win32Line, PortThatNoDeviceBearsIsNotFound)
{
    Win32Line line;
    EXPECT_EQ(line.open("COM199", LineSettings(), {}), LineFailure::NotFound);
    EXPECT_EQ(line.close(), LineFailure::None);
}

TEST_F(Win32LineOnSimulator, EachOpenStepFailsWithItsOwnFailureAndReleasesTheDevice)
{
    struct Case
    {
        const char* what;
        std::function<void(Win32Api&)> inject;
        LineFailure expected;
        int closes; // the device obtained is released again
    } cases[] = {
        {"held by another program",
         [](Win32Api& a) { FAIL_WITH(a, CreateFileA, ERROR_ACCESS_DENIED); }, LineFailure::Busy, 0},
        {"not there", [](Win32Api& a) { FAIL_WITH(a, CreateFileA, ERROR_FILE_NOT_FOUND); },
         LineFailure::NotFound, 0},
        {"other refusal", [](Win32Api& a) { FAIL_WITH(a, CreateFileA, ERROR_GEN_FAILURE); },
         LineFailure::QueuesOrOtherRefusal, 0},
        {"queues", [](Win32Api& a) { FAIL_WITH(a, SetupComm, ERROR_INVALID_PARAMETER); },
         LineFailure::QueuesOrOtherRefusal, 1},
        {"settings", [](Win32Api& a) { FAIL_WITH(a, SetCommState, ERROR_INVALID_PARAMETER); },
         LineFailure::Settings, 1},
        {"timeouts", [](Win32Api& a) { FAIL_WITH(a, SetCommTimeouts, ERROR_INVALID_PARAMETER); },
         LineFailure::Timeouts, 1},
        // Emptying the queues is no step that can refuse the port: the open goes on.
        {"purge", [](Win32Api& a) { FAIL_WITH(a, PurgeComm, ERROR_GEN_FAILURE); },
         LineFailure::None, 0},
        // The events to watch have no failure of their own: any other refusal.
        {"event mask", [](Win32Api& a) { FAIL_WITH(a, SetCommMask, ERROR_INVALID_PARAMETER); },
         LineFailure::QueuesOrOtherRefusal, 1},
        {"no event for the watch", [](Win32Api& a) { a.CreateEventA = failingEvent; },
         LineFailure::QueuesOrOtherRefusal, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win32Api failing = api;
        c.inject(failing);
        closes = 0;
        Win32Line line(failing);
        EXPECT_EQ(line.open(sim.path(), LineSettings(), {}), c.expected);
        EXPECT_EQ(closes, c.closes);
        // A refused open holds nothing; an open one is released by the close, whose purge fails
        // as well.
        const bool opened = c.expected == LineFailure::None;
        EXPECT_EQ(line.close(), opened ? LineFailure::Purge : LineFailure::None);
        EXPECT_EQ(closes, c.closes + (opened ? 1 : 0));
    }
    Win32Line line(api);
    EXPECT_EQ(open(line), LineFailure::None);
}

TEST_F(Win32LineOnSimulator, CloseReleasesTheDeviceWhicheverStepFails)
{
    struct Case
    {
        const char* what;
        std::function<void(Win32Api&)> inject;
        LineFailure expected;
    } cases[] = {
        {"modem lines refused",
         [](Win32Api& a) { FAIL_WITH(a, EscapeCommFunction, ERROR_GEN_FAILURE); },
         LineFailure::ModemLines},
        {"device gone", [](Win32Api& a) { FAIL_WITH(a, EscapeCommFunction, ERROR_BAD_COMMAND); },
         LineFailure::ModemLines},
        // A line without modem control: no failure.
        {"not supported",
         [](Win32Api& a) { FAIL_WITH(a, EscapeCommFunction, ERROR_NOT_SUPPORTED); },
         LineFailure::None},
        {"invalid function",
         [](Win32Api& a) { FAIL_WITH(a, EscapeCommFunction, ERROR_INVALID_FUNCTION); },
         LineFailure::None},
        {"abort refused",
         [](Win32Api& a) {
             // Only the close aborts transfers; the open's discarding goes through.
             a.PurgeComm = [](HANDLE h, DWORD flags) -> BOOL {
                 if (flags & PURGE_TXABORT) {
                     ::SetLastError(ERROR_GEN_FAILURE);
                     return FALSE;
                 }
                 return ::PurgeComm(h, flags);
             };
         },
         LineFailure::Purge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win32Api failing = api;
        c.inject(failing);
        Win32Line line(failing);
        ASSERT_EQ(open(line), LineFailure::None);
        closes = 0;
        EXPECT_EQ(line.close(), c.expected);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(line.close(), LineFailure::None); // already released
    }
}

TEST_F(Win32LineOnSimulator, TransferFailuresAreTheirOwn)
{
    const char request = char(rc::ReadRequestByte);
    const auto timeout = std::chrono::milliseconds(1100);
    {
        // A device that still answers keeps the line open: the failed write is all there is.
        Win32Api failing = api;
        FAIL_WITH(failing, WriteFile, ERROR_GEN_FAILURE);
        Win32Line line(failing);
        ASSERT_EQ(open(line), LineFailure::None);
        EXPECT_EQ(line.write(&request, 1, timeout), LineFailure::Write);
        EXPECT_EQ(losses, 0);
        std::size_t waiting = 0;
        EXPECT_EQ(line.waiting(waiting), LineFailure::None);
    }
    {
        // No event for the transfer (the line's own was made at open).
        static int made;
        made = 0;
        Win32Api failing = api;
        failing.CreateEventA = [](LPSECURITY_ATTRIBUTES a, BOOL m, BOOL i, LPCSTR n) -> HANDLE {
            return ++made == 1 ? ::CreateEventA(a, m, i, n) : failingEvent(a, m, i, n);
        };
        Win32Line line(failing);
        ASSERT_EQ(line.open(sim.path(), LineSettings(), {}), LineFailure::None);
        EXPECT_EQ(line.write(&request, 1, timeout), LineFailure::Write);
        char byte = 0;
        std::size_t got = 1;
        EXPECT_EQ(line.read(&byte, 1, got), LineFailure::Read);
    }
    {
        // The completion cannot be obtained.
        Win32Api failing = api;
        FAIL_WITH(failing, GetOverlappedResult, ERROR_GEN_FAILURE);
        Win32Line line(failing);
        ASSERT_EQ(line.open(sim.path(), LineSettings(), {}), LineFailure::None);
        EXPECT_EQ(line.write(&request, 1, timeout), LineFailure::Write);
    }
    {
        // The driver's write timeout ended the transfer short.
        Win32Api failing = api;
        failing.GetOverlappedResult = [](HANDLE h, LPOVERLAPPED o, LPDWORD n, BOOL w) -> BOOL {
            const BOOL ok = ::GetOverlappedResult(h, o, n, w);
            if (*n > 0)
                --*n;
            return ok;
        };
        Win32Line line(failing);
        ASSERT_EQ(line.open(sim.path(), LineSettings(), {}), LineFailure::None);
        const std::string frame(rc::FrameLength, char(rc::WriteCommandByte));
        EXPECT_EQ(line.write(frame.data(), frame.size(), timeout), LineFailure::Write);
    }
    {
        Win32Api failing = api;
        FAIL_WITH(failing, ReadFile, ERROR_GEN_FAILURE);
        FAIL_WITH(failing, ClearCommError, ERROR_GEN_FAILURE);
        Win32Line line(failing);
        ASSERT_EQ(line.open(sim.path(), LineSettings(), {}), LineFailure::None);
        char byte = 0;
        std::size_t got = 1;
        EXPECT_EQ(line.read(&byte, 1, got), LineFailure::Read);
        EXPECT_EQ(got, 0u);
        std::size_t waiting = 1;
        EXPECT_EQ(line.waiting(waiting), LineFailure::Status);
    }
}

// Wine never ends a pending wait when the far end goes away; a pulled adapter on Windows ends
// it with an error, or the next wait cannot be started. Each is told once, as lost, and the
// port closed from inside the notice holds; so is a watch whose event fails.
TEST_F(Win32LineOnSimulator, DeviceLostWhileOpenIsToldOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(Win32Api&)> inject;
        bool needsTraffic; // the failure shows when the next event arrives
    } cases[] = {
        {"the wait cannot be started",
         [](Win32Api& a) { FAIL_WITH(a, WaitCommEvent, ERROR_ACCESS_DENIED); }, false},
        {"the pending wait ends with an error",
         [](Win32Api& a) {
             a.GetOverlappedResult = [](HANDLE, LPOVERLAPPED, LPDWORD, BOOL) -> BOOL {
                 ::SetLastError(ERROR_BAD_COMMAND);
                 return FALSE;
             };
         },
         true},
        // The line's event cannot be handled: nothing more could be heard.
        {"the event cannot be reset",
         [](Win32Api& a) { FAIL_WITH(a, ResetEvent, ERROR_INVALID_HANDLE); }, false},
        {"a wait ended at once cannot be signalled",
         [](Win32Api& a) {
             a.WaitCommEvent = [](HANDLE, LPDWORD reported, LPOVERLAPPED) -> BOOL {
                 *reported = EV_RXCHAR;
                 return TRUE;
             };
             FAIL_WITH(a, SetEvent, ERROR_INVALID_HANDLE);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win32Api failing = api;
        c.inject(failing);
        Win32Line line(failing);
        arrivals = losses = closes = 0;
        ASSERT_EQ(open(line), LineFailure::None);
        if (c.needsTraffic)
            sim.command("code 12AB00FF");
        ASSERT_TRUE(waitUntil([&] { return losses > 0; }));
        keepRunning(300);
        EXPECT_EQ(losses, 1);
        EXPECT_EQ(arrivals, 0);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(closes, 1); // closed from inside the notice
    }
}

// A line error after which the line's error state cannot be cleared is that failed query,
// told once; the device is not taken for lost, and the line's check says nothing more.
TEST_F(Win32LineOnSimulator, ALineErrorThatCannotBeClearedIsToldAsTheFailedQuery)
{
    Win32Api failing = api;
    failing.WaitCommEvent = [](HANDLE, LPDWORD reported, LPOVERLAPPED) -> BOOL {
        *reported = EV_ERR | EV_RXCHAR;
        return TRUE;
    };
    FAIL_WITH(failing, ClearCommError, ERROR_ACCESS_DENIED);
    Win32Line line(failing);
    ASSERT_EQ(open(line), LineFailure::None);
    ASSERT_TRUE(waitUntil([&] { return !failures.empty(); }));
    keepRunning(1500); // past the line's check
    EXPECT_EQ(failures, std::vector<LineFailure>{LineFailure::Status});
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(arrivals, 0);
    EXPECT_EQ(closes, 1);
}

// Wine ends a wait on a pseudo-terminal at once, and now and then signals its event once more
// after the line has handled the end, before the next wait starts. That signal is no news: the
// line watches on and tells nothing lost.
TEST_F(Win32LineOnSimulator, ALateSignalOfAnEndedWaitIsNoLoss)
{
    static bool ended = false;     // the first pending wait was ended as Wine ends it
    static bool signalled = false; // and its event signalled once more
    ended = signalled = false;
    Win32Api wine = api;
    wine.WaitCommEvent = [](HANDLE device, LPDWORD reported, LPOVERLAPPED watch) -> BOOL {
        const BOOL started = ::WaitCommEvent(device, reported, watch);
        const DWORD error = ::GetLastError();
        if (!started && error == ERROR_IO_PENDING && !ended) {
            ended = true;
            ::CancelIoEx(device, watch);
        }
        ::SetLastError(error);
        return started;
    };
    wine.GetOverlappedResult = [](HANDLE h, LPOVERLAPPED o, LPDWORD n, BOOL w) -> BOOL {
        const BOOL ok = ::GetOverlappedResult(h, o, n, w);
        const DWORD error = ::GetLastError();
        if (!ok && error == ERROR_OPERATION_ABORTED && !signalled) {
            signalled = true;
            ::SetEvent(o->hEvent);
        }
        ::SetLastError(error);
        return ok;
    };
    Win32Line line(wine);
    ASSERT_EQ(open(line), LineFailure::None);
    ASSERT_TRUE(waitUntil([] { return signalled; }));
    sim.command("code 12AB00FF");
    ASSERT_TRUE(waitUntil([&] { return arrivals > 0; }));
    EXPECT_TRUE(rc::isCodeNotice(receive(line, rc::NoticeLength)));
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(closes, 0);
}

// Wine 8 ends a wait on a pseudo-terminal from a worker thread a millisecond after it began:
// the worker writes the end into the wait's record and signals its event. When the call that
// began the wait returns later than that, it writes "pending" over the end, and nothing signals
// again. Bytes that come afterwards are still told, by the line's check.
TEST_F(Win32LineOnSimulator, AWaitWhoseEndIsOverwrittenWithPendingLosesNoBytes)
{
    constexpr ULONG_PTR Pending = 0x103; // STATUS_PENDING
    static int overwritten = 0;
    overwritten = 0;
    Win32Api wine = api;
    wine.WaitCommEvent = [](HANDLE device, LPDWORD reported, LPOVERLAPPED watch) -> BOOL {
        const BOOL started = ::WaitCommEvent(device, reported, watch);
        const DWORD error = ::GetLastError();
        if (!started && error == ERROR_IO_PENDING && overwritten == 0) {
            ++overwritten;
            ::CancelIoEx(device, watch); // Wine's worker ends it by itself
            ::WaitForSingleObject(watch->hEvent, 1000);
            watch->Internal = Pending;
            ::SetEvent(watch->hEvent);
        }
        ::SetLastError(error);
        return started;
    };
    Win32Line line(wine);
    ASSERT_EQ(open(line), LineFailure::None);
    ASSERT_EQ(overwritten, 1);
    keepRunning(300); // the signal has been seen, with the record still pending
    sim.command("code 12AB00FF");
    ASSERT_TRUE(waitUntil([&] { return arrivals > 0; }));
    EXPECT_TRUE(rc::isCodeNotice(receive(line, rc::NoticeLength)));
    EXPECT_EQ(losses, 0);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(closes, 0);
}

// Under Wine the state of a pseudo-terminal whose far end has gone can no longer be queried.
TEST_F(Win32LineOnSimulator, FarEndGoneIsToldOnce)
{
    Win32Line line(api);
    ASSERT_EQ(open(line), LineFailure::None);
    sim.kill();
    ASSERT_TRUE(waitUntil([&] { return losses > 0; }));
    keepRunning(1500);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(closes, 1);
}

// The far end gone before a write: the write fails and tells the loss from inside, so that the
// port closes and its write failure is the one report.
TEST_F(Win32LineOnSimulator, AWriteThatFindsTheFarEndGoneTellsItLost)
{
    Win32Line line(api);
    bool lostInside = false;
    SerialLine::Events events;
    events.lost = [&] {
        ++losses;
        lostInside = inWrite;
    };
    ASSERT_EQ(line.open(sim.path(), LineSettings(), events), LineFailure::None);
    const char request = char(rc::ReadRequestByte);
    ASSERT_EQ(line.write(&request, 1, std::chrono::milliseconds(1100)), LineFailure::None);
    ASSERT_TRUE(sim.waitForLine("< read 31", Deadline));
    sim.kill();
    inWrite = true;
    EXPECT_EQ(line.write(&request, 1, std::chrono::milliseconds(1100)), LineFailure::Write);
    inWrite = false;
    EXPECT_EQ(losses, 1);
    EXPECT_TRUE(lostInside);
    line.close();
    keepRunning(1500); // past the line's check
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(closes, 1);
}

// A driver that keeps a write past its time, whether it then lets go of it when cancelled or
// not: the write fails within a bound, and the next one goes out.
TEST_F(Win32LineOnSimulator, AWriteTheDriverKeepsFailsWithinABound)
{
    constexpr ULONG_PTR Pending = 0x103;        // STATUS_PENDING
    constexpr ULONG_PTR Cancelled = 0xC0000120; // STATUS_CANCELLED
    static OVERLAPPED* kept;
    static bool keepNext;
    static bool letGoWhenCancelled;
    Win32Api driver = api;
    driver.WriteFile = [](HANDLE h, LPCVOID data, DWORD n, LPDWORD done, LPOVERLAPPED o) -> BOOL {
        if (!keepNext)
            return ::WriteFile(h, data, n, done, o);
        keepNext = false;
        kept = o;
        o->Internal = Pending;
        ::SetLastError(ERROR_IO_PENDING);
        return FALSE;
    };
    driver.CancelIoEx = [](HANDLE h, LPOVERLAPPED o) -> BOOL {
        if (o != kept)
            return ::CancelIoEx(h, o);
        if (letGoWhenCancelled) {
            o->Internal = Cancelled;
            ::SetEvent(o->hEvent);
        }
        return TRUE;
    };
    for (const bool letGo : {true, false}) {
        SCOPED_TRACE(letGo ? "lets go when cancelled" : "keeps it even then");
        kept = nullptr;
        keepNext = true;
        letGoWhenCancelled = letGo;
        Win32Line line(driver);
        ASSERT_EQ(line.open(sim.path(), LineSettings(), {}), LineFailure::None);

        // On a thread of its own, so that a write that never returns fails the test instead of
        // hanging it.
        const char request = char(rc::ReadRequestByte);
        std::atomic<bool> returned{false};
        LineFailure failure = LineFailure::None;
        std::thread writer([&] {
            failure = line.write(&request, 1, std::chrono::milliseconds(200));
            returned = true;
        });
        const bool inTime = waitUntil([&] { return returned.load(); });
        if (!inTime && kept) { // let the write go, as a driver might at last
            kept->Internal = Cancelled;
            ::SetEvent(kept->hEvent);
        }
        writer.join();
        ASSERT_TRUE(inTime) << "the write waited for the driver without bound";
        EXPECT_EQ(failure, LineFailure::Write);

        ASSERT_EQ(line.write(&request, 1, std::chrono::milliseconds(1100)), LineFailure::None);
        EXPECT_TRUE(sim.waitForLine("< read 31", Deadline));
        if (!letGo) { // the driver ends it at last; the line lets go of it then
            kept->Internal = Cancelled;
            ::SetEvent(kept->hEvent);
        }
        EXPECT_EQ(line.close(), LineFailure::None);
    }
}

} // namespace
