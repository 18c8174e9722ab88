// The console program's two streams and its Ctrl+C.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>

// Writes text to standard output or standard error at once: UTF-8 to a file or a pipe, and on
// Windows through the console's own wide-character call when the stream is a console, so that
// Russian shows whatever the console's code page. Whatever outside text a line holds, no control
// reaches the terminal but the line end: the others are written as \xNN. writeOut is false when
// standard output did not take the whole text; from the first such failure on, outputFailed() holds
// and outputFailure() says why, in the system's words.
bool writeOut(const QString& text);
void writeError(const QString& text);
// The terminal's bell on standard output: the one control the program sends of its own.
void writeBell();
// writeOut of line and a line end.
void writeLine(const QString& line);
bool outputFailed();
QString outputFailure();

// For tests in the program's own process: while a sink is set, what writeOut and writeError
// would write is handed to it instead. An empty sink writes to the streams again.
enum class ConsoleStream
{
    Out,
    Error,
};
using ConsoleSink = std::function<void(ConsoleStream stream, const QString& text)>;
void redirectStreams(ConsoleSink sink);

// Ctrl+C (on Linux SIGINT, SIGTERM and SIGHUP; on Windows the console's Ctrl+C, Ctrl+Break and
// close, and the session's end), told as a signal from the event loop of the main thread, press by
// press. Made once, in the start-up, after the application object. The program handles the first
// `handled` presses; the one after them ends it as the system does, should it not have ended by
// then. The count may be read from any thread; a thread of its own is told of a press through a
// queued connection. On Windows, a closed console or the session's end is a press that the
// system is held back from until the Interrupt is gone, that is the command over, or about 5 s
// have passed; at 3.5 s a second press ends the units still in hand.
class Interrupt : public QObject
{
    Q_OBJECT

public:
    explicit Interrupt(int handled = 1, QObject* parent = nullptr);
    ~Interrupt() override;
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    bool raised() const { return m_presses > 0; }
    int presses() const { return m_presses; }

signals:
    void interrupted();

private slots:
    // Posted by the handler, which on Windows runs on a thread of its own.
    void handleRaised();

private:
    std::atomic<int> m_presses{0};
};

#ifdef Q_OS_WIN
// For tests, which Wine cannot send a console's close or the session's end: the console handler
// called as the system calls it (returns its BOOL), and the hidden window that takes
// WM_QUERYENDSESSION and WM_ENDSESSION (an HWND; 0 while no Interrupt is made).
int deliverConsoleEvent(unsigned long event);
quintptr sessionWindow();
#endif

// Ends the program at once with the status of an interrupted command, for a thread that does not
// end after the last press the program handles (an open that never returns).
[[noreturn]] void endInterruptedAtOnce();
