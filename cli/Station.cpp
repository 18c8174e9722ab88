// A bench station's thread: the unit's port opened (tried again while the system sets up a new
// device), its old table saved when asked, the table written and verified.
#include "Station.h"

#include "BCPort.h"
#include "Console.h"
#include "Messages.h"
#include "ReceiverLink.h"
#include "ShownText.h"
#include "Steps.h"
#include "Trace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QTimer>

#include <chrono>

namespace {

// For how long a port that has just appeared is tried again when it will not open (the system
// sets up a new device's rights a moment after the device itself), and how often.
constexpr std::chrono::milliseconds SettleTime{1000};
constexpr std::chrono::milliseconds SettleRetry{50};

// Runs the thread's event loop for a while, or until the second Ctrl+C.
void pause(std::chrono::milliseconds time, const Interrupt& interrupt)
{
    if (interrupt.presses() >= 2)
        return;
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    const auto connection =
        QObject::connect(&interrupt, &Interrupt::interrupted, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
}

} // namespace

void StationWorker::program(const QString& serial)
{
    emit programmed(programUnit(serial));
}

UnitResult StationWorker::programUnit(const QString& serial)
{
    const CliArguments& arguments = m_share.arguments;
    UnitResult unit;
    TBComPort port;
    ReceiverLink link(port, m_share.interrupt);
    if (tracing() && m_share.tracePrefixed)
        port.OnTrace = stationTrace(m_name);
    link.setPressesToEnd(2); // the first Ctrl+C lets the unit finish
    try {
        const QDeadlineTimer settled(SettleTime);
        for (;;) {
            try {
                link.open(m_name);
                break;
            } catch (const ESerialError&) {
                if (settled.hasExpired() || m_share.interrupt.presses() >= 2)
                    throw;
            }
            pause(SettleRetry, m_share.interrupt);
        }
        if (!arguments.backupDir.isEmpty()) {
            const std::string old = receiverTableText(link);
            // The name is claimed by the save itself, against every other station, program and
            // machine writing into the folder. The folder and the file are outside names: a
            // line that tells of them keeps them as given.
            const QString name =
                backupFileName(QDateTime::currentDateTimeUtc(), serial.isEmpty() ? m_name : serial);
            unit.outside << shownText(
                                QDir::toNativeSeparators(QDir(arguments.backupDir).filePath(name)))
                         << shownText(QDir::toNativeSeparators(arguments.backupDir));
            const QString path = saveBackupTable(arguments.backupDir, name, old);
            unit.outside << shownText(QDir::toNativeSeparators(path));
            unit.backup = shownFileName(QFileInfo(path).fileName());
        }
        const QString differing =
            writeTable(link, m_share.table, ReadBack::Verify, Progress::Quiet);
        if (!differing.isEmpty())
            unit.failure =
                QCoreApplication::translate("Cli", "Отличаются выходы %1").arg(differing);
    } catch (const CliFailure& failure) {
        unit.failure = failure.status == ExitInterrupted
                           ? QCoreApplication::translate("Cli", "прервано")
                           : failure.message;
    } catch (const ESerialError& error) {
        unit.failure = failureSentence(error.message());
    }
    return unit;
}

Station::Station(const QString& name, StationShare& share, QObject* parent)
    : QObject(parent), m_name(name), m_worker(new StationWorker(name, share))
{
    m_thread.setObjectName(QStringLiteral("station ") + name);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &StationWorker::programmed, this, &Station::programmed);
    m_thread.start();
}

Station::~Station()
{
    m_thread.quit();
    m_thread.wait();
}

void Station::program(const QString& serial)
{
    StationWorker* const worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, serial] { worker->program(serial); }, Qt::QueuedConnection);
}

bool Station::stop(QDeadlineTimer deadline)
{
    m_thread.quit();
    return m_thread.wait(deadline);
}
