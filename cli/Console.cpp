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
BOOL WINAPI handleConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (pressesLeft-- <= 0)
        return FALSE; // the system's own handler ends the program
    // The handler runs on a thread of its own: the raise is posted to the main thread.
    const int raised = ++pressesRaised;
    if (current)
        QMetaObject::invokeMethod(current, "handleRaised", Qt::QueuedConnection);
    if (raised >= pressesHandled) {
        for (int waited = 0; waited < StuckMs && pressesSeen < raised; waited += 50)
            Sleep(50);
        if (pressesSeen < raised)
            TerminateProcess(GetCurrentProcess(), StuckStatus);
    }
    return TRUE;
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
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(handleConsoleEvent, TRUE);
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
    SetConsoleCtrlHandler(handleConsoleEvent, FALSE);
#else
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ::alarm(0);
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
#endif
    current = nullptr;
}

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
