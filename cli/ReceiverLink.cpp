// The receiver on an open port: requests sent, pieces received gathered into replies and
// code notices, and the local event loop that waits for them.
#include "ReceiverLink.h"

#include "Console.h"
#include "Failure.h"
#include "Messages.h"
#include "Reception.h"
#include "Trace.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// A piece newer than this is taken as the start of a reply still coming, and not cut off by a
// repeated request.
constexpr std::chrono::milliseconds ReplyInFlight{100};

} // namespace

// The timer is parented to the link, so it goes with it. Every read notice of the port runs
// handleBytes. The port's trace writer is set only if tracing() already holds when the link is
// built.
ReceiverLink::ReceiverLink(TBComPort& port, const Interrupt& interrupt)
    : m_port(port), m_interrupt(interrupt), m_silence(new QTimer(this))
{
    m_silence->setSingleShot(true);
    m_silence->setInterval(StraySilence);
    connect(m_silence, &QTimer::timeout, this, &ReceiverLink::handleSilence);
    connect(&m_port, &TBComPort::failed, this, &ReceiverLink::handleFailed);
    connect(&m_interrupt, &Interrupt::interrupted, this, &ReceiverLink::wake);
    m_port.OnRxChar = [this](TBComPort*, int count) { handleBytes(count); };
    if (tracing())
        m_port.OnTrace = writeTrace;
}

ReceiverLink::~ReceiverLink()
{
    // The port is only held by reference, so both callbacks are cleared here; after the link is
    // gone, the port cannot call into it.
    m_port.OnRxChar = nullptr;
    m_port.OnTrace = nullptr;
}

void ReceiverLink::open(const QString& name)
{
    m_port.SetPort(name);
    m_port.Open();
    // Bytes left from an earlier session would otherwise begin the first frame.
    m_buffer.clear();
}

void ReceiverLink::close()
{
    m_port.Close();
}

void ReceiverLink::send(const rc::Bytes& bytes)
{
    m_port.Write(bytes);
}

std::optional<rc::Bytes> ReceiverLink::askSettings(std::chrono::milliseconds within,
                                                   std::chrono::milliseconds retryEvery)
{
    // The whole exchange has one deadline, and each round has its own retry deadline that is cut
    // back to it. With Verify's 3000 ms and 250 ms, that is about twelve rounds, so the request
    // goes out about twelve times at most.
    const QDeadlineTimer deadline(within);
    const rc::Bytes request(1, static_cast<char>(rc::ReadRequestByte));
    // A reply left over from earlier is never returned as this one.
    m_reply.reset();
    m_buffer.clear();
    send(request);
    for (;;) {
        QDeadlineTimer retry(retryEvery);
        if (deadline < retry)
            retry = deadline;
        waitUntil([this] { return m_reply.has_value(); }, retry);
        // std::exchange hands back the reply and leaves m_reply empty. On expiry without a reply,
        // this is nullopt.
        if (m_reply || deadline.hasExpired())
            return std::exchange(m_reply, std::nullopt);
        // The request is not sent again while bytes are held and the last piece is under 100 ms
        // old, so a reply that is still arriving is not cut off. Otherwise the stale bytes are
        // dropped, since they would prefix the next reply.
        const bool replyComing = !m_buffer.empty() && m_sinceBytes.isValid() &&
                                 m_sinceBytes.elapsed() < ReplyInFlight.count();
        if (!replyComing) {
            m_buffer.clear();
            send(request);
        }
    }
}

void ReceiverLink::watchCodes(const std::function<void(const rc::CodeText&)>& onCode)
{
    // While m_onCode is set, notices are passed on and handleSilence empties the accumulator.
    m_onCode = onCode;
    m_buffer.clear();
    try {
        // Ends by throwing, or once standard output no longer takes the codes.
        waitUntil([] { return outputFailed(); }, QDeadlineTimer::Forever);
    } catch (const CliFailure& failure) {
        m_onCode = nullptr;
        // Ctrl+C ends the watch as a normal return; any other failure goes on to the caller.
        if (failure.status != ExitInterrupted)
            throw;
    }
}

void ReceiverLink::handleBytes(int count)
{
    const rc::Bytes piece = m_port.Read(count);
    // An empty read starts no timer.
    if (piece.empty())
        return;
    // askSettings reads this to tell whether a reply is still coming.
    m_sinceBytes.start();
    const rc::Gathered gathered = rc::gatherPiece(m_buffer, piece);
    // A later piece that gathers no reply keeps an earlier reply.
    if (gathered.reply)
        m_reply = gathered.reply;
    if (gathered.notice && m_onCode)
        m_onCode(*gathered.notice);
    // While an unfinished frame is held, every piece restarts the 200 ms wait. So handleSilence
    // runs only after that much quiet.
    if (m_buffer.empty())
        m_silence->stop();
    else
        m_silence->start();
    wake();
}

void ReceiverLink::handleSilence()
{
    // Only during watchCodes; askSettings empties the accumulator itself before it sends again.
    if (m_onCode)
        m_buffer.clear();
}

void ReceiverLink::handleFailed(const QString& message)
{
    // The message is never cleared, so every later wait on this link throws too.
    m_lost = message;
    wake();
}

void ReceiverLink::wake()
{
    // Between waits there is no loop to quit. Whatever the signal changed is checked as the next
    // wait begins.
    if (m_loop)
        m_loop->quit();
}

void ReceiverLink::waitUntil(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // m_loop is reset before every throw and return, so wake never reaches a loop that is gone.
    m_loop = &loop;
    for (;;) {
        if (!m_lost.isEmpty()) {
            m_loop = nullptr;
            throw CliFailure{ExitPortFailure, failureSentence(m_lost)};
        }
        // The count is checked, not the signal, so a press made before the wait still ends it.
        // Stations set 2 here.
        if (m_interrupt.presses() >= m_pressesToEnd) {
            m_loop = nullptr;
            throw CliFailure{ExitInterrupted, QString()};
        }
        if (done() || deadline.hasExpired())
            break;
        // A Forever deadline starts no timer; only wake ends that exec. A negative remaining time
        // is clamped to 0.
        if (!deadline.isForever())
            timer.start(std::max<qint64>(0, deadline.remainingTime()));
        loop.exec();
        // When wake ended the exec, the pending timeout is dropped before the next round.
        timer.stop();
    }
    m_loop = nullptr;
}
