#include "Program.h"

#include "BCPort.h"
#include "Commands.h"
#include "Console.h"
#include "ReceiverLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <chrono>

namespace {

// How often the port list is looked at while waiting for a port to appear or to go, and for how
// long a port that has just appeared is tried again when it will not open (the system sets up
// a new device's rights a moment after the device itself).
constexpr std::chrono::milliseconds PortPoll{100};
constexpr std::chrono::milliseconds SettleTime{1000};
constexpr std::chrono::milliseconds SettleRetry{50};

// The log: CSV (RFC 4180) in UTF-8, a header line, one row a unit, appended to what it holds.
class UnitLog
{
public:
    explicit UnitLog(const QString& path) : m_file(path)
    {
        if (path.isEmpty())
            return;
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
            fail();
        if (m_file.size() == 0)
            write({QStringLiteral("time"), QStringLiteral("port"), QStringLiteral("serial"),
                   QStringLiteral("result")});
    }

    void write(const QStringList& fields)
    {
        if (!m_file.isOpen())
            return;
        QStringList quoted;
        for (QString field : fields) {
            if (field.contains(QLatin1Char('"')) || field.contains(QLatin1Char(',')) ||
                field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')))
                field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                        QLatin1Char('"');
            quoted << field;
        }
        const QByteArray row = (quoted.join(QLatin1Char(',')) + QLatin1String("\r\n")).toUtf8();
        if (m_file.write(row) != row.size() || !m_file.flush())
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        throw CliFailure{
            ExitFileNotWritten,
            QCoreApplication::translate("Cli", "Журнал %1 не записан: %2")
                .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString())};
    }

    QFile m_file;
};

class BenchLoop
{
public:
    BenchLoop(const CliArguments& arguments, const Interrupt& interrupt, const rc::Table& table)
        : m_arguments(arguments), m_interrupt(interrupt), m_table(table), m_log(arguments.logFile)
    {}

    ExitStatus run();

private:
    QStringList ports() const;
    bool present(const QString& name) const;
    // Runs the event loop for a while; false once Ctrl+C has been pressed `presses` times.
    bool pause(std::chrono::milliseconds time, int presses = 1) const;
    // The port of the next unit, or nothing when Ctrl+C came first.
    QString waitForPort() const;
    bool waitUntilGone(const QString& name) const;
    // Empty when the unit took the table, else why not.
    QString programUnit(const QString& name) const;
    void report(const QString& name, const QString& failure);

    const CliArguments& m_arguments;
    const Interrupt& m_interrupt;
    const rc::Table& m_table;
    UnitLog m_log;
    TBComPort m_lister;   // only lists ports
    QStringList m_before; // the ports there when the loop started
    int m_done = 0;
    int m_failed = 0;
};

QStringList BenchLoop::ports() const
{
    QStringList names;
    m_lister.EnumComPorts(names);
    return names;
}

bool BenchLoop::present(const QString& name) const
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QFileInfo::exists(name); // a device path, listed nowhere
    return ports().contains(name);
}

bool BenchLoop::pause(std::chrono::milliseconds time, int presses) const
{
    if (m_interrupt.presses() >= presses)
        return false;
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    const auto connection =
        QObject::connect(&m_interrupt, &Interrupt::interrupted, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return m_interrupt.presses() < presses;
}

QString BenchLoop::waitForPort() const
{
    while (pause(PortPoll)) {
        if (!m_arguments.port.isEmpty()) {
            if (present(m_arguments.port))
                return m_arguments.port;
            continue;
        }
        for (const QString& name : ports()) {
            if (!m_before.contains(name))
                return name;
        }
    }
    return {};
}

bool BenchLoop::waitUntilGone(const QString& name) const
{
    while (pause(PortPoll)) {
        if (!present(name))
            return true;
    }
    return false;
}

QString BenchLoop::programUnit(const QString& name) const
{
    TBComPort port;
    ReceiverLink link(port, m_interrupt);
    link.setPressesToEnd(2); // the first Ctrl+C lets the unit finish
    try {
        const QDeadlineTimer settled(SettleTime);
        for (;;) {
            try {
                link.open(name);
                break;
            } catch (const ESerialError&) {
                if (settled.hasExpired() || m_interrupt.presses() >= 2)
                    throw;
            }
            pause(SettleRetry, 2);
        }
        const QString differing = writeAndVerify(link, m_table);
        if (!differing.isEmpty())
            return QCoreApplication::translate("Cli", "Отличаются выходы %1").arg(differing);
        return {};
    } catch (const CliFailure& failure) {
        return failure.status == ExitInterrupted ? QCoreApplication::translate("Cli", "прервано")
                                                 : failure.message;
    } catch (const ESerialError& error) {
        return error.message() + QLatin1Char('.');
    }
}

void BenchLoop::report(const QString& name, const QString& failure)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString serial; // the adapter's serial number, where the system tells it
    const QString result = failure.isEmpty()
                               ? QCoreApplication::translate("Cli", "готово")
                               : QCoreApplication::translate("Cli", "не готово: %1").arg(failure);
    const QString line = QStringLiteral("%1 %2 %3 %4")
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), name,
                                  serial.isEmpty() ? QStringLiteral("-") : serial, result);
    if (failure.isEmpty()) {
        ++m_done;
        writeOut(line + QLatin1Char('\n'));
    } else {
        ++m_failed;
        writeOut(QLatin1Char('\a') + line.toUpper() + QLatin1Char('\n'));
    }
    m_log.write(
        {now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate), name, serial, result});
}

ExitStatus BenchLoop::run()
{
    m_before = ports();
    while (!m_interrupt.raised()) {
        const QString name = waitForPort();
        if (name.isEmpty())
            break;
        report(name, programUnit(name)); // a Ctrl+C now still lets this unit go through
        if (m_interrupt.raised() || !waitUntilGone(name))
            break;
    }
    writeOut(
        QCoreApplication::translate("Cli", "Готово: %1, не готово: %2").arg(m_done).arg(m_failed) +
        QLatin1Char('\n'));
    return m_failed > 0 ? ExitDifferent : ExitDone;
}

} // namespace

ExitStatus runProgram(const CliArguments& arguments, const Interrupt& interrupt,
                      const rc::Table& table)
{
    return BenchLoop(arguments, interrupt, table).run();
}
