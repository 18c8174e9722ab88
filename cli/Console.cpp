// Standard output and error as the console program writes them, and Ctrl+C turned into a
// signal of the main thread's event loop, on Linux and on Windows.
#include "Console.h"

#include "ShownText.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <future>
#include <thread>

#include <windows.h>
#else
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

QString outputWhy; // why standard output first failed, empty while it has not

// Each writes the whole text or says why not, in the system's words.
#ifdef Q_OS_WIN
QString write(DWORD stream, const QString& text)
{
    const HANDLE handle = GetStdHandle(stream);
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return qt_error_string(static_cast<int>(ERROR_INVALID_HANDLE));
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide =
            QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdWString();
        for (std::size_t at = 0; at < wide.size();) {
            DWORD done = 0;
            if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(wide.size() - at),
                               &done, nullptr) ||
                done == 0)
                return qt_error_string(static_cast<int>(GetLastError()));
            at += done;
        }
        return {};
    }
    const QByteArray bytes = text.toUtf8();
    for (qsizetype at = 0; at < bytes.size();) {
        DWORD done = 0;
        if (!WriteFile(handle, bytes.constData() + at, static_cast<DWORD>(bytes.size() - at), &done,
                       nullptr) ||
            done == 0)
            return qt_error_string(static_cast<int>(GetLastError()));
        at += done;
    }
    return {};
}
#else
QString write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const auto size = static_cast<std::size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, size, stream) != size || std::fflush(stream) != 0) {
        const int error = errno;
        std::clearerr(stream);
        return qt_error_string(error);
    }
    return {};
}
#endif

ConsoleSink sink; // where the streams go instead, for tests

Interrupt* current = nullptr;    // the one Interrupt of the run, for the handler
std::atomic<int> pressesLeft{1}; // presses the program still handles itself
int pressesHandled = 1;          // the presses the program handles in all
std::atomic<int> pressesRaised{0};
std::atomic<int> pressesSeen{0}; // by the event loop

// A press the event loop has not seen this long after it came finds the program stuck in a
// call that does not return (an open of a FIFO planted as a lock file): the last press the
// program handles then ends it with the status of an interrupted command.
constexpr int StuckMs = 1000;
constexpr int StuckStatus = 130;

#ifdef Q_OS_WIN
// Windows ends the program about 5 s after its console is closed or the session ends, and at
// once when the handler (or the window's answer) returns. The units in hand have EndGraceMs to
// finish; then a second press ends those still going, told as interrupted, and the program has
// until EndLastMs to write them.
constexpr ULONGLONG EndGraceMs = 3500;
constexpr ULONGLONG EndLastMs = 4800;

// The Interrupt gone: the command over, what it says and saves done.
std::atomic<bool> finished{false};

// A press, posted to the main thread (the handlers run on threads of their own); its number.
int raisePress()
{
    const int raised = ++pressesRaised;
    if (current)
        QMetaObject::invokeMethod(current, "handleRaised", Qt::QueuedConnection);
    return raised;
}

// The console closed or the session ending: a Ctrl+C, and no return until the program has
// finished what it has in hand (the port closed, the file saved, the unit's row written), or the
// time Windows gives is nearly over.
void finishBeforeTheEnd()
{
    const ULONGLONG start = GetTickCount64();
    const auto finishedBy = [start](ULONGLONG ms) {
        while (!finished && GetTickCount64() - start < ms)
            Sleep(20);
        return finished.load();
    };
    if (!finished && pressesLeft-- > 0)
        raisePress();
    if (finishedBy(EndGraceMs))
        return;
    if (pressesLeft-- > 0)
        raisePress(); // the bench loop's second press: the units in hand are told at once
    finishedBy(EndLastMs);
}

BOOL WINAPI handleConsoleEvent(DWORD event)
{
    if (event == CTRL_CLOSE_EVENT) {
        finishBeforeTheEnd();
        return TRUE; // the system ends the program now
    }
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (pressesLeft-- <= 0)
        return FALSE; // the system's own handler ends the program
    const int raised = raisePress();
    if (raised >= pressesHandled) {
        for (int waited = 0; waited < StuckMs && pressesSeen < raised; waited += 50)
            Sleep(50);
        if (pressesSeen < raised)
            TerminateProcess(GetCurrentProcess(), StuckStatus);
    }
    return TRUE;
}

// A console program that loads user32 (Qt does) hears of the session's end not through the
// console handler but as messages to its top-level windows: a hidden one, on a thread of its own,
// takes them. Closing it (taskkill without /f) is a Ctrl+C.
constexpr UINT EndSessionThread = WM_APP;
HWND sessionWindowHandle = nullptr;
DWORD sessionThreadId = 0;
std::thread sessionThread;

LRESULT CALLBACK handleSessionMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE; // nothing to ask: the unit in hand finishes on WM_ENDSESSION
    case WM_ENDSESSION:
        if (wParam)
            finishBeforeTheEnd();
        return 0;
    case WM_CLOSE:
        handleConsoleEvent(CTRL_C_EVENT);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void startSessionWindow()
{
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    sessionThread = std::thread([&made] {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSW type{};
        type.lpfnWndProc = handleSessionMessage;
        type.hInstance = instance;
        type.lpszClassName = L"RcConfiguratorCliSession";
        RegisterClassW(&type); // fails harmlessly when a former Interrupt registered it
        const HWND handle = CreateWindowExW(0, type.lpszClassName, L"rc-configurator-cli", 0, 0, 0,
                                            0, 0, nullptr, nullptr, instance, nullptr);
        sessionThreadId = GetCurrentThreadId();
        made.set_value(handle);
        if (!handle)
            return; // no window station: nothing to hear
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.hwnd == nullptr && message.message == EndSessionThread)
                break;
            DispatchMessageW(&message);
        }
        DestroyWindow(handle);
    });
    sessionWindowHandle = window.get();
}

void stopSessionWindow()
{
    if (sessionWindowHandle) {
        PostThreadMessageW(sessionThreadId, EndSessionThread, 0, 0);
        sessionWindowHandle = nullptr;
    }
    if (sessionThread.joinable())
        sessionThread.join();
}
#else
int signalPipe[2] = {-1, -1}; // the handler writes a byte, the event loop reads it

// Once the program has had its presses, the next one ends it at once.
void handleSignal(int number)
{
    if (--pressesLeft <= 0)
        std::signal(number, SIG_DFL);
    if (++pressesRaised >= pressesHandled)
        ::alarm((StuckMs + 999) / 1000);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

void handleAlarm(int)
{
    if (pressesSeen < pressesRaised)
        ::_exit(StuckStatus);
}
#endif

} // namespace

namespace {

// Text as it stands, to the sink when there is one. False when standard output did not take
// it whole; the first such failure is kept.
bool writeRaw(ConsoleStream stream, const QString& text)
{
    if (sink) {
        sink(stream, text);
        return true;
    }
    const bool out = stream == ConsoleStream::Out;
#ifdef Q_OS_WIN
    const QString why = write(out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, text);
#else
    const QString why = write(out ? stdout : stderr, text);
#endif
    if (!out)
        return true;
    if (!why.isEmpty() && outputWhy.isEmpty())
        outputWhy = why;
    return why.isEmpty();
}

} // namespace

bool writeOut(const QString& text)
{
    return writeRaw(ConsoleStream::Out, shownLines(text));
}

void writeBell()
{
    writeRaw(ConsoleStream::Out, QStringLiteral("\a"));
}

void writeError(const QString& text)
{
    writeRaw(ConsoleStream::Error, shownLines(text));
}

bool outputFailed()
{
    return !outputWhy.isEmpty();
}

QString outputFailure()
{
    return outputWhy;
}

void redirectStreams(ConsoleSink to)
{
    sink = std::move(to);
}

void writeLine(const QString& line)
{
    writeOut(line + QLatin1Char('\n'));
}

Interrupt::Interrupt(int handled, QObject* parent) : QObject(parent)
{
    current = this;
    pressesLeft = handled;
    pressesHandled = handled;
    pressesRaised = 0;
    pressesSeen = 0;
#ifdef Q_OS_WIN
    finished = false;
    SetConsoleCtrlHandler(handleConsoleEvent, TRUE);
    startSessionWindow();
#else
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
        fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] {
            char bytes[16]; // one a press
            const ssize_t got = ::read(signalPipe[0], bytes, sizeof bytes);
            for (ssize_t i = 0; i < got; ++i)
                handleRaised();
        });
        struct sigaction action
        {};
        action.sa_handler = handleSignal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        // A closed terminal (its hang-up) is a Ctrl+C too: the unit in hand still reaches the log.
        sigaction(SIGHUP, &action, nullptr);
        action.sa_handler = handleAlarm;
        sigaction(SIGALRM, &action, nullptr);
    }
    // A closed pipe on standard output is a failed write, told like any other: the unit in
    // hand still reaches the log.
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

Interrupt::~Interrupt()
{
#ifdef Q_OS_WIN
    // A handler waiting for the program's end returns now, and the system ends the program.
    finished = true;
    stopSessionWindow();
    SetConsoleCtrlHandler(handleConsoleEvent, FALSE);
#else
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    ::alarm(0);
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
#endif
    current = nullptr;
}

#ifdef Q_OS_WIN
int deliverConsoleEvent(unsigned long event)
{
    return handleConsoleEvent(event);
}

quintptr sessionWindow()
{
    return reinterpret_cast<quintptr>(sessionWindowHandle);
}
#endif

void endInterruptedAtOnce()
{
    std::_Exit(StuckStatus);
}

void Interrupt::handleRaised()
{
    ++pressesSeen;
    ++m_presses;
    emit interrupted();
}
