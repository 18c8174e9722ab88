// Standard output and error as the console program writes them, and Ctrl+C turned into a
// signal of the main thread's event loop, on Linux and on Windows.
#include "Console.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <cstdio>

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

#ifdef Q_OS_WIN
void write(DWORD stream, const QString& text)
{
    const HANDLE handle = GetStdHandle(stream);
    DWORD mode = 0;
    DWORD done = 0;
    if (handle && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        const std::wstring wide =
            QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")).toStdWString();
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    if (handle && handle != INVALID_HANDLE_VALUE)
        WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}
#else
void write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}
#endif

ConsoleSink sink; // where the streams go instead, for tests

Interrupt* current = nullptr;    // the one Interrupt of the run, for the handler
std::atomic<int> pressesLeft{1}; // presses the program still handles itself

#ifdef Q_OS_WIN
BOOL WINAPI handleConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    if (pressesLeft-- <= 0)
        return FALSE; // the system's own handler ends the program
    // The handler runs on a thread of its own: the raise is posted to the main thread.
    if (current)
        QMetaObject::invokeMethod(current, "handleRaised", Qt::QueuedConnection);
    return TRUE;
}
#else
int signalPipe[2] = {-1, -1}; // the handler writes a byte, the event loop reads it

// Once the program has had its presses, the next one ends it at once.
void handleSignal(int number)
{
    if (--pressesLeft <= 0)
        std::signal(number, SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}
#endif

} // namespace

void writeOut(const QString& text)
{
    if (sink) {
        sink(ConsoleStream::Out, text);
        return;
    }
#ifdef Q_OS_WIN
    write(STD_OUTPUT_HANDLE, text);
#else
    write(stdout, text);
#endif
}

void writeError(const QString& text)
{
    if (sink) {
        sink(ConsoleStream::Error, text);
        return;
    }
#ifdef Q_OS_WIN
    write(STD_ERROR_HANDLE, text);
#else
    write(stderr, text);
#endif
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
    }
#endif
}

Interrupt::~Interrupt()
{
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(handleConsoleEvent, FALSE);
#else
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    for (int& fd : signalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
#endif
    current = nullptr;
}

void Interrupt::handleRaised()
{
    ++m_presses;
    emit interrupted();
}
