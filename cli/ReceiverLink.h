// The receiver on an open port, for the console program: the frames it is sent, and the waits
// for what it sends back. A wait runs a local event loop, so the port's notifications, the loss
// of the port and Ctrl+C are all seen while waiting; each ends the wait (the last two by
// throwing CliFailure).
//
// Received bytes are gathered by rc::gatherPiece, over the window's own rc::completePiece: a
// piece is appended to the accumulator, which is taken as a settings reply or a code notice only
// when it holds exactly one, and emptied then, before every request, and once it holds more
// than a reply.
#pragma once

#include "BCPort.h"
#include "Frames.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

class Interrupt;

class ReceiverLink : public QObject
{
    Q_OBJECT

public:
    // Bytes that form no frame are dropped by watchCodes after this much silence: with no read
    // request to empty the accumulator, one stray byte would otherwise hide every later code.
    static constexpr std::chrono::milliseconds StraySilence{200};

    ReceiverLink(TBComPort& port, const Interrupt& interrupt);
    ~ReceiverLink() override;

    // How many presses of Ctrl+C end a wait (1 unless set).
    void setPressesToEnd(int presses) { m_pressesToEnd = presses; }

    // Opens the named port, or throws ESerialError.
    void open(const QString& name);
    // Closes the port; a failure to close is thrown as ESerialError.
    void close();

    // Sends bytes as one write (throws ESerialError on failure).
    void send(const rc::Bytes& bytes);

    // Sends the read request and waits up to `within` for the settings reply. When no reply has
    // begun to come after `retryEvery`, the accumulator is emptied and the request sent again.
    // Nothing when no reply came in time.
    std::optional<rc::Bytes> askSettings(std::chrono::milliseconds within,
                                         std::chrono::milliseconds retryEvery);

    // Tells every code notice until Ctrl+C or until standard output fails; returns then.
    void watchCodes(const std::function<void(const rc::CodeText& code)>& onCode);

private:
    void handleBytes(int count);
    void handleFailed(const QString& message);
    void handleSilence();
    // Runs the event loop until done() holds or the deadline passes; throws on the loss of the
    // port or Ctrl+C.
    void waitUntil(const std::function<bool()>& done, QDeadlineTimer deadline);
    void wake();

    TBComPort& m_port;
    const Interrupt& m_interrupt;
    rc::Bytes m_buffer; // the accumulator
    std::optional<rc::Bytes> m_reply;
    std::function<void(const rc::CodeText&)> m_onCode;
    QElapsedTimer m_sinceBytes; // since the last piece received
    QString m_lost;             // why the port was lost, once it is
    int m_pressesToEnd = 1;
    class QEventLoop* m_loop = nullptr;
    class QTimer* m_silence = nullptr;
};
