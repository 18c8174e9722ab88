// The bench loop: waits for each unit's port, programs the unit through the same steps as
// write --verify, tells the result on a line and in the log, and waits for the unit to go.
#include "BenchLoop.h"

#include "BCPort.h"
#include "Console.h"
#include "CsvRow.h"
#include "FileSafety.h"
#include "Json.h"
#include "Messages.h"
#include "PortInfo.h"
#include "PortWatch.h"
#include "ReceiverLink.h"
#include "Steps.h"
#include "System.h"
#include "TableFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>

#include <chrono>
#include <memory>

#ifndef Q_OS_WIN
#include "DevWatch.h"
#endif

namespace {

// The port watch tells when a port may have come or gone; the ports are looked at this often all
// the same, where no watch could be set up (a folder such as /dev/serial/by-id is made only with
// its first device). For how long a port that has just appeared is tried again when it will not
// open (the system sets up a new device's rights a moment after the device itself).
constexpr std::chrono::milliseconds LookInterval{500};
constexpr std::chrono::milliseconds SettleTime{1000};
constexpr std::chrono::milliseconds SettleRetry{50};

QByteArray firstLine(QByteArray bytes)
{
    if (const qsizetype end = bytes.indexOf('\n'); end >= 0)
        bytes.truncate(end);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return bytes;
}

// The log: CSV (RFC 4180) in UTF-8, a header line, one row a unit, appended to what it holds.
// A log begun with other columns is refused: rows of this run would not match its header.
class UnitLog
{
public:
    UnitLog(const QString& path, const QStringList& header) : m_path(path), m_file(path)
    {
        if (path.isEmpty())
            return;
        const QByteArray headerLine = header.join(QLatin1Char(',')).toUtf8();
        // Enough to hold the header line and its CR LF.
        const PlainRead begun = readPlainFile(path, headerLine.size() + 2);
        if (begun.fault == PlainRead::Fault::NotPlain)
            fail(begun.why);
        if (begun.done() && !begun.bytes.isEmpty() && firstLine(begun.bytes) != headerLine)
            throw CliFailure{
                ExitBadInput,
                QCoreApplication::translate(
                    "Cli", "Журнал %1 начинается не с заголовка «%2» этого запуска")
                    .arg(QDir::toNativeSeparators(m_path), QString::fromUtf8(headerLine))};
        if (QString why; !openPlainForAppend(m_file, why))
            fail(why);
        if (m_file.size() == 0)
            write(header);
    }

    void write(const QStringList& fields)
    {
        if (!m_file.isOpen())
            return;
        const QByteArray row = csvRow(fields).toUtf8();
        if (m_file.write(row) != row.size() || !m_file.flush())
            fail(m_file.errorString());
    }

private:
    [[noreturn]] void fail(const QString& why)
    {
        throw CliFailure{ExitFileNotWritten,
                         QCoreApplication::translate("Cli", "Журнал %1 не записан: %2")
                             .arg(QDir::toNativeSeparators(m_path), why)};
    }

    QString m_path; // m_file, opened by its handle, no longer holds it
    QFile m_file;
};

QStringList logHeader(const CliArguments& arguments)
{
    QStringList header{QStringLiteral("time"), QStringLiteral("port"), QStringLiteral("serial"),
                       QStringLiteral("result")};
    if (!arguments.backupDir.isEmpty())
        header << QStringLiteral("backup");
    return header;
}

// What became of one unit: empty failure when it took the table; the name of its old table's
// file in the backup folder once that is saved.
struct UnitResult
{
    QString failure;
    QString backup;
};

// A port as the loop last saw it. A unit swapped for the next one between two looks leaves its
// port's name in place, but the watch has counted its node's removal; where no watch counts
// them (Windows' COM names) only presence tells.
struct PortNode
{
    bool present = false;
    int removals = 0;

    bool operator==(const PortNode& other) const
    {
        return present == other.present && removals == other.removals;
    }
};

bool devicePath(const QString& port)
{
    return port.contains(QLatin1Char('/')) || port.contains(QLatin1Char('\\'));
}

class BenchLoop
{
public:
    BenchLoop(const CliArguments& arguments, const Interrupt& interrupt, const rc::Table& table)
        : m_arguments(arguments), m_interrupt(interrupt), m_table(table),
          m_log(arguments.logFile, logHeader(arguments))
    {
#ifndef Q_OS_WIN
        // A device path is watched in its own folder (a link the simulator makes, or one of
        // /dev/serial/by-id), a listed name in /dev.
        auto watch = std::make_unique<DevWatch>(devicePath(arguments.port)
                                                    ? QFileInfo(arguments.port).absolutePath()
                                                    : QStringLiteral("/dev"),
                                                std::chrono::milliseconds(0));
        m_devWatch = watch.get();
        m_watch = std::move(watch);
#else
        m_watch = makeSystemPortWatch();
#endif
    }

    ExitStatus run();

private:
    QStringList ports() const;
    PortNode nodeOf(const QString& name) const;
    // The ports that were not there when the loop started and are on USB.
    QStringList newUsbPorts() const;
    QString serialNumberOf(const QString& name) const;
    // Runs the event loop until the port watch tells a change, a look is due or Ctrl+C has been
    // pressed; false once it has been pressed `presses` times.
    bool waitForChange(int presses = 1) const;
    // Runs the event loop for a while; false once Ctrl+C has been pressed `presses` times.
    bool pause(std::chrono::milliseconds time, int presses) const;
    // The port of the next unit, or nothing when Ctrl+C came first.
    QString waitForPort() const;
    // Until the node the unit was programmed on is gone (or another stands at its name).
    bool waitUntilGone(const QString& name, const PortNode& node) const;
    // Saves the unit's old table first when asked to, then writes and verifies the table.
    UnitResult programUnit(const QString& name, const QString& serial) const;
    void report(const QString& name, const QString& serial, const UnitResult& unit);

    const CliArguments& m_arguments;
    const Interrupt& m_interrupt;
    const rc::Table& m_table;
    UnitLog m_log;
    TBComPort m_lister;   // only lists ports
    QStringList m_before; // the ports there when the loop started
    std::unique_ptr<PortWatch> m_watch;
#ifndef Q_OS_WIN
    DevWatch* m_devWatch = nullptr; // m_watch, which counts removals
#endif
    int m_done = 0;
    int m_failed = 0;
};

QStringList BenchLoop::ports() const
{
    QStringList names;
    m_lister.EnumComPorts(names);
    return names;
}

PortNode BenchLoop::nodeOf(const QString& name) const
{
    PortNode node;
#ifndef Q_OS_WIN
    // A link counts while it leads to a device; it is the link whose removal the watch counts.
    const QFileInfo path(portDevicePath(name));
    node.present = path.exists();
    node.removals = m_devWatch->removals(path.fileName());
#else
    node.present = devicePath(name) ? QFileInfo::exists(name) : ports().contains(name);
#endif
    return node;
}

QStringList BenchLoop::newUsbPorts() const
{
    QStringList fresh;
    for (const QString& name : ports()) {
        if (!m_before.contains(name))
            fresh << name;
    }
    QStringList usb;
    if (fresh.isEmpty())
        return usb;
    // A port on USB is one whose adapter tells its vendor: not a UART of the computer, nor a
    // Bluetooth or virtual port that appeared meanwhile.
    for (const PortInfo& info : describeSystemPorts(fresh)) {
        if (!info.vendorId.isEmpty())
            usb << info.name;
    }
    return usb;
}

QString BenchLoop::serialNumberOf(const QString& name) const
{
    QString listed = name;
    if (devicePath(name)) {
        // A link such as /dev/serial/by-id/… leads to the node whose name the system describes.
        const QFileInfo target(QFileInfo(name).canonicalFilePath());
        if (target.absolutePath() != QLatin1String("/dev"))
            return {};
        listed = target.fileName();
    }
    const std::vector<PortInfo> infos = describeSystemPorts({listed});
    return infos.empty() ? QString() : infos.front().serialNumber;
}

bool BenchLoop::waitForChange(int presses) const
{
    if (m_interrupt.presses() >= presses)
        return false;
    QEventLoop loop;
    QTimer::singleShot(LookInterval, &loop, &QEventLoop::quit);
    const auto told =
        QObject::connect(m_watch.get(), &PortWatch::changed, &loop, &QEventLoop::quit);
    const auto pressed =
        QObject::connect(&m_interrupt, &Interrupt::interrupted, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(told);
    QObject::disconnect(pressed);
    return m_interrupt.presses() < presses;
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
    // Said once for each wait, on standard error: the results alone go to standard output.
    writeError((m_arguments.port.isEmpty()
                    ? QCoreApplication::translate("Cli", "Жду новый USB-порт…")
                    : QCoreApplication::translate("Cli", "Жду приёмник на %1…")
                          .arg(QDir::toNativeSeparators(m_arguments.port))) +
               QLatin1Char('\n'));
    do {
        if (!m_arguments.port.isEmpty()) {
            if (nodeOf(m_arguments.port).present)
                return m_arguments.port;
        } else if (const QStringList usb = newUsbPorts(); !usb.isEmpty()) {
            return usb.front();
        }
    } while (waitForChange());
    return {};
}

bool BenchLoop::waitUntilGone(const QString& name, const PortNode& node) const
{
    do {
        if (!(nodeOf(name) == node))
            return true;
    } while (waitForChange());
    return false;
}

UnitResult BenchLoop::programUnit(const QString& name, const QString& serial) const
{
    UnitResult unit;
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
        if (!m_arguments.backupDir.isEmpty()) {
            const QString path = freeBackupPath(
                m_arguments.backupDir,
                backupFileName(QDateTime::currentDateTimeUtc(), serial.isEmpty() ? name : serial));
            saveReceiverTable(link, path);
            unit.backup = QFileInfo(path).fileName();
        }
        const QString differing = writeTable(link, m_table, ReadBack::Verify, Progress::Quiet);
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

void BenchLoop::report(const QString& name, const QString& serial, const UnitResult& unit)
{
    const QString& failure = unit.failure;
    const QDateTime now = QDateTime::currentDateTime();
    const QString result = failure.isEmpty()
                               ? QCoreApplication::translate("Cli", "готово")
                               : QCoreApplication::translate("Cli", "не готово: %1").arg(failure);
    // A failure is said in capitals, but the port and the serial number stay as they are: in
    // capitals they would name another device.
    const QString line = QStringLiteral("%1 %2 %3 %4")
                             .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), name,
                                  serial.isEmpty() ? QStringLiteral("-") : serial,
                                  failure.isEmpty() ? result : result.toUpper());
    const QString time = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
    // The log first: a terminal that has gone (a closed pipe) must not cost the unit its row.
    QStringList row{time, name, serial, result};
    if (!m_arguments.backupDir.isEmpty())
        row << unit.backup;
    m_log.write(row);
    ++(failure.isEmpty() ? m_done : m_failed);
    if (m_arguments.json) {
        writeJson("unit", {{QStringLiteral("time"), time},
                           {QStringLiteral("port"), name},
                           {QStringLiteral("serial_number"), textOrNull(serial)},
                           {QStringLiteral("backup"), textOrNull(unit.backup)},
                           {QStringLiteral("done"), failure.isEmpty()},
                           {QStringLiteral("failure"), textOrNull(failure)}});
    } else {
        if (!failure.isEmpty())
            writeBell();
        writeOut(line + QLatin1Char('\n'));
    }
}

ExitStatus BenchLoop::run()
{
    m_before = ports();
    while (!m_interrupt.raised()) {
        const QString name = waitForPort();
        if (name.isEmpty())
            break;
        // Taken before the unit is programmed: a unit pulled out in the middle, and the next one
        // put in, is still seen to go.
        const PortNode node = nodeOf(name);
        const QString serial = serialNumberOf(name);
        // A Ctrl+C now still lets this unit go through.
        report(name, serial, programUnit(name, serial));
        // Standard output that fails ends the loop as a Ctrl+C would.
        if (m_interrupt.raised() || outputFailed() || !waitUntilGone(name, node))
            break;
    }
    if (m_arguments.json)
        writeJson("summary", {{QStringLiteral("command"), QStringLiteral("program")},
                              {QStringLiteral("port"), textOrNull(m_arguments.port)},
                              {QStringLiteral("file"), m_arguments.file},
                              {QStringLiteral("backup"), QJsonValue()},
                              {QStringLiteral("equal"), QJsonValue()},
                              {QStringLiteral("differing"), QJsonArray()},
                              {QStringLiteral("done"), m_done},
                              {QStringLiteral("not_done"), m_failed}});
    else
        writeOut(QCoreApplication::translate("Cli", "Готово: %1, не готово: %2")
                     .arg(m_done)
                     .arg(m_failed) +
                 QLatin1Char('\n'));
    return m_failed > 0 ? ExitDifferent : ExitDone;
}

} // namespace

ExitStatus runBenchLoop(const CliArguments& arguments, const Interrupt& interrupt,
                        const rc::Table& table)
{
    // Rows appended to the table file would spoil it for the next run.
    if (!arguments.logFile.isEmpty() && sameFile(arguments.logFile, arguments.file))
        throw CliFailure{ExitBadInput,
                         QCoreApplication::translate("Cli", "Журнал %1 — это сам файл таблицы")
                             .arg(QDir::toNativeSeparators(arguments.logFile))};
    // The backup folder is tried once before the first unit, so that no unit waits for it.
    if (!arguments.backupDir.isEmpty()) {
        const QString probe = QDir(arguments.backupDir).filePath(QStringLiteral("probe.rctable"));
        if (const TableFileResult tried = probeTableFile(probe); !tried.ok)
            throw CliFailure{
                ExitFileNotWritten,
                QCoreApplication::translate("Cli", "Папка %1 для старых настроек недоступна: %2")
                    .arg(QDir::toNativeSeparators(arguments.backupDir), tried.why)};
    }
    return BenchLoop(arguments, interrupt, table).run();
}
