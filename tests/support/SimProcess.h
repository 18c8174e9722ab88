// Runs rc-receiver-sim for a test and follows its log.
//
//   SimProcess sim({"--no-pace"});
//   ASSERT_TRUE(sim.start()) << sim.error().toStdString();
//   open sim.path() as the serial port, then e.g.
//   ASSERT_TRUE(sim.waitForLine("< read"));
//   sim.command("code 12AB00FF");
//
// Log lines (one per frame, bytes as uppercase hex pairs): "< read 31", "> reply 31 ..",
// "< write 32 ..", "< dropped 32 ..", "< stray ..", "< ignored-read 31", "> notice 05 ..",
// "> raw ..". On a pseudo-terminal, "- opened" and "- closed" when the other end opens or closes
// it; a send while it is closed is lost and logged "> unheard NAME ..", and what was sent but not
// read when it closes is lost too, as on a serial line.
//
// Under Wine the simulator is a Linux program that the Windows test cannot start: the Linux side
// (scripts/windows/sim-broker) starts it on request, maps its pseudo-terminal as a COM port and
// shares its input and output through files; path() is then the COM name.
//
// Waiting works with or without a QCoreApplication. With one, Qt events keep being processed
// while waiting, so a window under test keeps running; without one, the wait only reads the
// simulator's output.
#pragma once

#include "Receiver.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// Bytes as the simulator logs them: "31 A1 11".
inline QString hexText(const rc::Bytes& bytes)
{
    return QString::fromStdString(rc::hexText(bytes));
}

class SimProcess
{
public:
    using Table = sim::Table;

    // extraArgs go to the simulator as they stand, e.g. {"--no-pace", "--state", file}.
    explicit SimProcess(QStringList extraArgs = {});
    // Sends quit and waits; terminates, then kills a simulator that does not exit.
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // Starts the simulator and waits for its first line, the device path. False, with error()
    // saying why, when the binary is missing (at once), fails to start, exits, or says nothing
    // within the time.
    bool start(int timeoutMs = 10000);
    // The pseudo-terminal to open (from the first line); under Wine the COM port mapped to it.
    QString path() const;
    QString error() const;

    // Writes line and a newline to the simulator's standard input.
    void command(const QString& line);

    // Waits for a log line starting with prefix among the lines after the one the previous
    // successful waitForLine matched (all lines after the path line, the first time). On success
    // the matched line becomes lastLine() and the search point moves past it; on time-out the
    // search point stays. The path line itself is never matched.
    bool waitForLine(const QString& prefix, int timeoutMs = 10000);
    QString lastLine() const;
    // Every line of standard output so far, the path line first.
    QStringList lines() const;
    // Reads what the simulator writes for timeoutMs, so that lines() and errorOutput() hold
    // what it had written by then (the whole log for the report of a wait that failed).
    void readFor(int timeoutMs);

    // Everything written to standard error so far.
    QString errorOutput() const;
    // Waits until standard error contains text.
    bool waitForErrorOutput(const QString& text, int timeoutMs = 10000);

    // Sends dump and returns the twelve outputs (code high, code low, action, time), or nothing
    // when the answer does not come in time or cannot be read.
    std::optional<Table> dump(int timeoutMs = 10000);

    // SIGKILL and wait: the receiver vanishes without a word.
    void kill();
    qint64 pid() const;

    // The simulator's binary.
    static QString program();
    // A folder that this program and the simulator both reach (under Wine the broker's, on the
    // drive Wine maps to the Linux side), and a file in it by the name the simulator knows it.
    static QString sharedFolder();
    static QString simulatorPath(const QString& path);

private:
    // Reads what the process has written, waiting up to timeoutMs for more. False once the
    // process has ended and nothing more can come.
    bool readMore(int timeoutMs);
    void takeOutput();
    void appendOutput(const QByteArray& output, const QByteArray& errorOutput);

#ifdef Q_OS_WIN
    QString brokerFile(const char* suffix) const;
    bool ended() const;
    int m_number = 0; // this simulator's request to the broker; 0 before start
    QString m_port;
    qint64 m_outputRead = 0;
    qint64 m_errorRead = 0;
#else
    QProcess m_process;
#endif
    QStringList m_args;
    QString m_error;
    QString m_partial; // standard output after the last newline
    QStringList m_lines;
    QString m_errorOutput;
    int m_next = 1; // index of the first line waitForLine may still match
    QString m_lastLine;
};
