// TBComPort: the serial-port component of the main window, an adapter over QSerialPort.
// All of it runs on the GUI thread; notifications come from the event loop.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

class QSerialPort;
class QTimer;

// The serial layer's one failure type; what() is the user-facing message in UTF-8.
class ESerialError : public std::runtime_error
{
public:
    explicit ESerialError(const QString& message);
    QString message() const;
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

struct TComTimeouts
{
    int ReadInterval = -1;
    int ReadTotalMultiplier = 0;
    int ReadTotalConstant = 0;
    int WriteTotalMultiplier = 100; // ms per byte
    int WriteTotalConstant = 1000;  // ms
};

class TBComPort;
using TRxCharEvent = std::function<void(TBComPort* Sender, int Count)>;

// Lists the system's serial devices; nullopt when the list cannot be read.
using TPortEnumerator = std::function<std::optional<QStringList>()>;

class TBComPort : public QObject
{
    Q_OBJECT

public:
    explicit TBComPort(QObject* parent = nullptr);
    ~TBComPort() override; // closes an open port

    // Fixed line settings.
    TBaudRate BaudRate = br9600;
    TByteSize ByteSize = bs8;
    TParity Parity = paNone;
    TStopBits StopBits = sb1;
    int InBufSize = 2048;
    int OutBufSize = 2048;
    TSyncMethod SyncMethod = smThreadSync;
    TComTimeouts Timeouts;

    // Called with the number of bytes waiting (above 0); never during a Write.
    TRxCharEvent OnRxChar;

    QString Port() const { return m_port; }
    void SetPort(const QString& name); // throws while Connected()
    bool Connected() const;

    // Replaces list's contents with the port names, sorted case-insensitively in the user's
    // locale. Throws "Ошибка обращения к системному реестру" and leaves list as it was when the
    // enumerator fails.
    void EnumComPorts(QStringList& list) const;
    void setPortEnumerator(TPortEnumerator enumerator);
    static std::optional<QStringList> systemPorts();

    void Open();  // does nothing when connected; throws on failure, leaving the port closed
    void Close(); // does nothing when not connected; the device is released even on failure
    int Write(const std::string& bytes); // all bytes or throws "Ошибка записи в порт"
    std::string Read(int count);         // up to count bytes already received

signals:
    // The device failed or went away while open: the port is already closed when this arrives
    // (queued, once per open). The window reports the message with its standard error box,
    // unless reportedByCall: then the call that met the failure (a Write) has thrown it already
    // and only the closed port is news.
    void failed(const QString& message, bool reportedByCall);

private slots:
    void handleReadyRead();
    void handleError(int error);
    void handleHangupPoll();

private:
    void deliverRx();
    void failWhileOpen(const QString& message);
    void releaseDevice();
    void reportOnce(const QString& message, bool reportedByCall = false);
    QString deviceLocation() const;

    static constexpr std::chrono::milliseconds HangupPollInterval{1000};

    QSerialPort* m_serial = nullptr;
    QTimer* m_hangupTimer = nullptr;
    QString m_port = QStringLiteral("COM2");
    TPortEnumerator m_enumerator;
    bool m_connected = false;
    bool m_writing = false;     // inside Write: notifications are held
    bool m_rxHeld = false;      // a notification arrived during Write
    bool m_lostInWrite = false; // the device went away during Write
    bool m_reported = false;    // this open cycle's failure has been reported
    unsigned m_cycle = 0;       // counts opens, so stale queued work is dropped
};
