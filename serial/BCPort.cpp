// TBComPort over a SerialLine: the fixed settings handed to the line at open, the port's state
// through open, write and close, the events held during a write and told from the event loop,
// and each failure of the line as the message the person reads.
#include "BCPort.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>

#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

namespace {

const char* const RegistryMessage =
    QT_TRANSLATE_NOOP("TBComPort", "Ошибка обращения к системному реестру");
const char* const WriteMessage = QT_TRANSLATE_NOOP("TBComPort", "Ошибка записи в порт");
const char* const ReadMessage = QT_TRANSLATE_NOOP("TBComPort", "Ошибка чтения из порта");
const char* const PropertyMessage =
    QT_TRANSLATE_NOOP("TBComPort", "Нельзя менять свойство, пока порт открыт");
const char* const LostMessage = QT_TRANSLATE_NOOP("TBComPort", "Связь с портом потеряна");

// One of the messages above in the person's language.
QString translated(const char* message)
{
    return QCoreApplication::translate("TBComPort", message);
}

// The message the person reads for a failed step of the line.
QString messageOf(LineFailure failure)
{
    switch (failure) {
    case LineFailure::None:
        break;
    case LineFailure::NotFound:
        return QCoreApplication::translate("TBComPort", "Попытка открыть несуществующий COM-порт");
    case LineFailure::Busy:
        return QCoreApplication::translate("TBComPort", "Порт занят другой программой");
    case LineFailure::NoRights:
        return QCoreApplication::translate(
            "TBComPort", "Нет прав доступа к порту (пользователь должен входить в группу dialout)");
    case LineFailure::QueuesOrOtherRefusal:
        return QCoreApplication::translate("TBComPort", "Ошибка функции SetupComm");
    case LineFailure::Settings:
        return QCoreApplication::translate("TBComPort", "Ошибка функции SetCommState");
    case LineFailure::Timeouts:
        return QCoreApplication::translate("TBComPort", "Ошибка функции SetCommTimeouts");
    case LineFailure::ModemLines:
        return QCoreApplication::translate("TBComPort", "Ошибка функции EscapeCommFunction");
    case LineFailure::Purge:
        return QCoreApplication::translate("TBComPort", "Ошибка функции PurgeComm");
    case LineFailure::Write:
        return translated(WriteMessage);
    case LineFailure::Read:
        return translated(ReadMessage);
    case LineFailure::Status:
        return QCoreApplication::translate("TBComPort", "Ошибка функции ClearCommError");
    }
    return QString();
}

// Case-insensitive text order in the user's locale: COM10 before COM2.
void sortPorts(QStringList& names)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

// Every message is translated where it is made; fail throws the text as it is given.
[[noreturn]] void fail(const QString& message)
{
    throw ESerialError(message);
}

void failOn(LineFailure failure)
{
    if (failure != LineFailure::None)
        fail(messageOf(failure));
}

// What the line is opened with for each value of the fixed properties.
int bitsPerSecond(TBaudRate rate)
{
    switch (rate) {
    case br9600:
        return 9600;
    }
    return 9600;
}

int dataBits(TByteSize size)
{
    switch (size) {
    case bs8:
        return 8;
    }
    return 8;
}

int stopBits(TStopBits bits)
{
    switch (bits) {
    case sb1:
        return 1;
    }
    return 1;
}

} // namespace

ESerialError::ESerialError(const QString& message, const Diagnosis& diagnosis)
    : std::runtime_error(message.toStdString()), m_diagnosis(diagnosis)
{}

QString ESerialError::message() const
{
    return QString::fromUtf8(what());
}

TBComPort::TBComPort(QObject* parent, std::unique_ptr<SerialLine> line)
    : QObject(parent), m_line(line ? std::move(line) : makeSystemLine())
{}

TBComPort::~TBComPort()
{
    // Destroying the component releases the port; nobody is left to tell.
    blockSignals(true);
    try {
        Close();
    } catch (const std::exception&) {
    }
}

void TBComPort::setLine(std::unique_ptr<SerialLine> line)
{
    if (Connected())
        fail(translated(PropertyMessage));
    m_line = std::move(line);
}

void TBComPort::SetPort(const QString& name)
{
    if (Connected())
        fail(translated(PropertyMessage));
    m_port = name;
}

bool TBComPort::Connected() const
{
    return m_state != State::Closed;
}

void TBComPort::EnumComPorts(QStringList& list) const
{
    std::optional<QStringList> names = m_enumerator();
    if (!names)
        fail(translated(RegistryMessage));
    sortPorts(*names);
    list = *names;
}

Diagnosis TBComPort::systemDiagnosis(LineFailure failure, const QString& port) const
{
    std::optional<QStringList> ports;
    if (failure == LineFailure::NotFound) {
        ports = m_enumerator();
        if (ports)
            sortPorts(*ports);
    }
    return diagnoseOpen(failure, port, ports);
}

void TBComPort::setPortEnumerator(TPortEnumerator enumerator)
{
    m_enumerator = enumerator ? std::move(enumerator) : listSystemPorts;
}

// Every change of state goes through here: an open starts a new round of queued work, and a
// close, however it came, is told once.
void TBComPort::enter(State next)
{
    const State previous = m_state;
    m_state = next;
    if (previous == State::Closed && next == State::Open) {
        ++m_openings;
        m_rxHeld = false;
    }
    if (previous != State::Closed && next == State::Closed) {
        m_rxHeld = false;
        emit closed();
    }
}

void TBComPort::Open()
{
    if (Connected())
        return;
    LineSettings settings;
    settings.baudRate = bitsPerSecond(BaudRate);
    settings.dataBits = dataBits(ByteSize);
    settings.stopBits = stopBits(StopBits);
    settings.inQueueSize = InBufSize;
    settings.outQueueSize = OutBufSize;
    settings.timeouts = Timeouts;
    SerialLine::Events events;
    events.bytesArrived = [this] { handleBytesArrived(); };
    events.lost = [this] { handleLost(); };
    events.failed = [this](LineFailure failure) { handleWatchFailure(failure); };
    if (const LineFailure failure = m_line->open(m_port, settings, std::move(events));
        failure != LineFailure::None) {
        const Diagnosis diagnosis =
            m_diagnose ? m_diagnose(failure, m_port) : systemDiagnosis(failure, m_port);
        throw ESerialError(messageOf(failure), diagnosis);
    }
    enter(State::Open);
    m_sinceOpen.start();
    trace(TraceDirection::Opened, {});
}

void TBComPort::Close()
{
    if (!Connected())
        return;
    // The line releases the device even when a step fails, so the port is closed either way.
    const LineFailure failure = m_line->close();
    enter(State::Closed);
    failOn(failure);
}

int TBComPort::Write(const std::string& bytes)
{
    if (m_state != State::Open)
        fail(translated(WriteMessage));
    if (bytes.empty())
        return 0;

    const auto size = static_cast<long long>(bytes.size());
    const std::chrono::milliseconds timeout{
        std::max<long long>(0, Timeouts.WriteTotalMultiplier * size + Timeouts.WriteTotalConstant)};

    enter(State::Writing);
    const LineFailure failure = m_line->write(bytes.data(), bytes.size(), timeout);
    if (m_state == State::LostInWrite) {
        // The write failure thrown here is the one report of the loss.
        releaseAfterFailure();
        fail(translated(WriteMessage));
    }
    enter(State::Open);
    if (m_rxHeld) {
        m_rxHeld = false;
        queueForThisOpen([this] { deliverRx(); });
    }
    failOn(failure);
    trace(TraceDirection::Sent, bytes);
    return static_cast<int>(size);
}

std::string TBComPort::Read(int count)
{
    if (count <= 0)
        return {};
    if (!Connected())
        fail(translated(ReadMessage));
    std::string bytes(static_cast<size_t>(count), '\0');
    std::size_t got = 0;
    failOn(m_line->read(bytes.data(), bytes.size(), got));
    bytes.resize(got);
    if (got > 0)
        trace(TraceDirection::Received, bytes);
    return bytes;
}

void TBComPort::beginFrame()
{
    endFrame();
    m_inFrame = true;
}

void TBComPort::endFrame()
{
    m_inFrame = false;
    const TraceEvent frame = std::exchange(m_frame, TraceEvent{});
    if (!frame.bytes.empty() && OnTrace)
        OnTrace(frame);
}

void TBComPort::trace(TraceDirection direction, const std::string& bytes)
{
    if (!OnTrace)
        return;
    if (m_inFrame && direction == TraceDirection::Sent) {
        if (m_frame.bytes.empty())
            m_frame = TraceEvent{m_sinceOpen.elapsed(), direction, {}, m_port};
        m_frame.bytes += bytes;
        return;
    }
    OnTrace(TraceEvent{m_sinceOpen.elapsed(), direction, bytes, m_port});
}

void TBComPort::handleBytesArrived()
{
    if (m_state == State::Writing) {
        m_rxHeld = true;
        return;
    }
    deliverRx();
}

void TBComPort::handleLost()
{
    switch (m_state) {
    case State::Open:
        // Close first: Qt keeps repeating the error for as long as the device stays open.
        failWhileOpen(translated(LostMessage));
        return;
    case State::Writing:
        // Closing inside the line's own wait is not safe; Write closes once the wait is over.
        enter(State::LostInWrite);
        return;
    case State::Closed:
    case State::LostInWrite:
        return;
    }
}

void TBComPort::handleWatchFailure(LineFailure failure)
{
    if (m_state == State::Writing) {
        // As a loss inside Write: the write failure it throws is the one report.
        enter(State::LostInWrite);
        return;
    }
    failWhileOpen(messageOf(failure));
}

void TBComPort::deliverRx()
{
    if (m_state != State::Open || !OnRxChar)
        return;
    std::size_t count = 0;
    if (const LineFailure failure = m_line->waiting(count); failure != LineFailure::None) {
        failWhileOpen(messageOf(failure));
        return;
    }
    if (count == 0)
        return;
    try {
        OnRxChar(this, static_cast<int>(std::min<std::size_t>(count, INT_MAX)));
    } catch (const std::exception& e) {
        failWhileOpen(QString::fromUtf8(e.what()));
    } catch (...) {
        failWhileOpen(translated(ReadMessage));
    }
}

// A failure that no call has thrown: the port closes first, then the failure is told once, from
// the event loop, so that no box opens while the device is still held.
void TBComPort::failWhileOpen(const QString& message)
{
    if (m_state != State::Open)
        return;
    releaseAfterFailure();
    queueForThisOpen([this, message] { emit failed(message); });
}

void TBComPort::releaseAfterFailure()
{
    // A gone device may refuse the steps of the close; the device is released all the same.
    m_line->close();
    enter(State::Closed);
}

void TBComPort::queueForThisOpen(std::function<void()> work)
{
    QMetaObject::invokeMethod(
        this,
        [this, opening = m_openings, work = std::move(work)] {
            if (opening == m_openings)
                work();
        },
        Qt::QueuedConnection);
}
