// TBComPort: the serial-port component of the main window. It keeps the port's state and its
// fixed settings over a line of the system (SerialLine), and turns the line's failures into the
// messages the person reads. All of it runs on the GUI thread; notifications come from the event
// loop.
#pragma once

#include "LineTrace.h"
#include "OpenDiagnosis.h"
#include "SerialLine.h"
#include "System.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// The serial layer's one failure type; what() is the user-facing message in UTF-8. Beside it,
// when the system tells why, the details and a short form for the status line.
class ESerialError : public std::runtime_error
{
public:
    explicit ESerialError(const QString& message, const Diagnosis& diagnosis = {});
    QString message() const;
    const Diagnosis& diagnosis() const { return m_diagnosis; }

private:
    Diagnosis m_diagnosis;
};

enum TBaudRate
{
    br9600
};
enum TByteSize
{
    bs8
};
enum TParity
{
    paNone
};
enum TStopBits
{
    sb1
};
enum TSyncMethod
{
    smThreadSync
};

class TBComPort;
using TRxCharEvent = std::function<void(TBComPort* Sender, int Count)>;
using TTraceEvent = std::function<void(const TraceEvent& event)>;

// Lists the system's serial devices; nullopt when the list cannot be read.
using TPortEnumerator = std::function<std::optional<QStringList>()>;

// Tells why opening the named port failed, beyond the failure's message.
using TOpenDiagnosis = std::function<Diagnosis(LineFailure failure, const QString& port)>;

class TBComPort : public QObject
{
    Q_OBJECT

public:
    explicit TBComPort(QObject* parent = nullptr, std::unique_ptr<SerialLine> line = {});
    ~TBComPort() override; // closes an open port

    // Fixed line settings. Open hands these on to the line:
    TBaudRate BaudRate = br9600;
    TByteSize ByteSize = bs8;
    TStopBits StopBits = sb1;
    int InBufSize = 2048;
    int OutBufSize = 2048;
    TComTimeouts Timeouts;
    // These the line fixes itself, and nothing reads them: every line is opened without parity,
    // and tells its events from the GUI thread's event loop, never during a Write (the watcher
    // of smThreadSync handing each report over and waiting for it).
    TParity Parity = paNone;
    TSyncMethod SyncMethod = smThreadSync;

    // Called with the number of bytes waiting (above 0); never during a Write.
    TRxCharEvent OnRxChar;
    // Called once the port has opened, after each Write with its bytes and after each Read that
    // got any; the bytes written between beginFrame and endFrame are told once, as one frame.
    TTraceEvent OnTrace;

    QString Port() const { return m_port; }
    void SetPort(const QString& name); // throws while Connected()
    bool Connected() const;

    // Replaces list's contents with the port names, sorted case-insensitively in the user's
    // locale. Throws "Ошибка обращения к системному реестру" and leaves list as it was when the
    // enumerator fails.
    void EnumComPorts(QStringList& list) const;
    void setPortEnumerator(TPortEnumerator enumerator);

    // What the system tells of a failed open; Open throws it with the failure's message.
    Diagnosis systemDiagnosis(LineFailure failure, const QString& port) const;
    // Replaces the diagnosis (empty: the system's again).
    void setOpenDiagnosis(TOpenDiagnosis diagnose) { m_diagnose = std::move(diagnose); }

    void Open();  // does nothing when connected; throws on failure, leaving the port closed
    void Close(); // does nothing when not connected; the device is released even on failure
    int Write(const std::string& bytes); // all bytes or throws "Ошибка записи в порт"
    std::string Read(int count);         // up to count bytes already received
    void beginFrame();
    void endFrame();

    // The line beneath; replaced only while closed (tests give lines that fail on request).
    SerialLine& line() { return *m_line; }
    void setLine(std::unique_ptr<SerialLine> line);

signals:
    // A failure that no call of the program has thrown: the device failed or went away while
    // open, or the notification's handler failed. Queued, at most once per open; the port has
    // closed already (closed() came first).
    void failed(const QString& message);
    // The port has closed, by Close or by a failure: the device is released. Emitted at once.
    void closed();

private:
    enum class State
    {
        Closed,
        Open,
        Writing,     // inside Write: notifications are held until it ends
        LostInWrite, // the device went away inside Write, which closes the port and throws
    };

    void enter(State next);
    void handleBytesArrived();
    void handleLost();
    void handleWatchFailure(LineFailure failure);
    void deliverRx();
    void failWhileOpen(const QString& message);
    void releaseAfterFailure();
    // Runs work from the event loop, unless the port has been opened again meanwhile: queued
    // work of an earlier open would act on the wrong line.
    void queueForThisOpen(std::function<void()> work);
    void trace(TraceDirection direction, const std::string& bytes);

    std::unique_ptr<SerialLine> m_line;
    QString m_port = QStringLiteral("COM2");
    TPortEnumerator m_enumerator = listSystemPorts;
    TOpenDiagnosis m_diagnose;
    State m_state = State::Closed;
    bool m_rxHeld = false;   // bytes arrived during the write; told once it is over
    unsigned m_openings = 0; // counts opens, for queueForThisOpen
    QElapsedTimer m_sinceOpen;
    bool m_inFrame = false;
    TraceEvent m_frame; // the frame being sent a piece at a time, for OnTrace
};

// A frame written to the port in pieces, traced as one; ended also when a write fails.
class TracedFrame
{
public:
    explicit TracedFrame(TBComPort& port) : m_port(port) { m_port.beginFrame(); }
    ~TracedFrame() { m_port.endFrame(); }
    TracedFrame(const TracedFrame&) = delete;
    TracedFrame& operator=(const TracedFrame&) = delete;

private:
    TBComPort& m_port;
};
