// The bench loop: watches the stations' ports, hands each unit that comes to its station's
// thread, tells each result on a line and in the log as it comes back, and waits for the unit
// to go. Only this thread writes standard output and the log.
#include "BenchLoop.h"

#include "BCPort.h"
#include "Console.h"
#include "CsvRow.h"
#include "FileSafety.h"
#include "Json.h"
#include "Messages.h"
#include "PortInfo.h"
#include "PortWatch.h"
#include "ShownText.h"
#include "Station.h"
#include "System.h"
#include "TableFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#ifndef Q_OS_WIN
#include "DevWatch.h"
#endif

namespace {

// The port watch tells when a port may have come or gone; the ports are looked at this often all
// the same, where no watch could be set up (a folder such as /dev/serial/by-id is made only with
// its first device). How long the stations' threads have to end once the loop is over.
constexpr std::chrono::milliseconds LookInterval{500};
constexpr std::chrono::milliseconds StopTime{1000};

// A port or file as the person reads it: its controls, a line break too, written as \xNN.
QString shownPath(const QString& name)
{
    return shownText(QDir::toNativeSeparators(name));
}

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
            throw CliFailure{ExitBadInput,
                             QCoreApplication::translate(
                                 "Cli", "Журнал %1 начинается не с заголовка «%2» этого запуска")
                                 .arg(shownPath(m_path), QString::fromUtf8(headerLine))};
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
                             .arg(shownPath(m_path), why)};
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
    bool operator!=(const PortNode& other) const { return !(*this == other); }
};

bool devicePath(const QString& port)
{
    return port.contains(QLatin1Char('/')) || port.contains(QLatin1Char('\\'));
}

// The program's own words of text in capitals; the outside names it holds stay as they are: in
// capitals they would name another file, port or unit.
QString loudText(const QString& text, QStringList kept)
{
    kept.removeAll(QString());
    // The longest first, where one name begins another.
    std::sort(kept.begin(), kept.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString loud;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype found = text.size();
        qsizetype length = 0;
        for (const QString& name : kept) {
            const qsizetype where = text.indexOf(name, at);
            if (where >= 0 && where < found) {
                found = where;
                length = name.size();
            }
        }
        loud += text.mid(at, found - at).toUpper() + text.mid(found, length);
        at = found + length;
    }
    return loud;
}

// A station as the loop sees it: waiting for its port, programming a unit, or done with the unit
// and waiting for it to go.
struct StationState
{
    enum class Phase
    {
        Waiting,
        Busy,
        Served,
    };

    std::unique_ptr<Station> station;
    Phase phase = Phase::Waiting;
    PortNode node; // the port's node as the unit began
    QString serial;
    int done = 0;
    int failed = 0;
};

class BenchLoop : public QObject
{
public:
    BenchLoop(const CliArguments& arguments, const Interrupt& interrupt, const rc::Table& table,
              const BenchPorts& ports);
    ~BenchLoop() override;

    ExitStatus run();

private:
    QStringList ports() const;
    PortNode nodeOf(const QString& name) const;
    // The listed ports on USB that no station is busy with or done with, less those there since
    // the loop started.
    QStringList newUsbPorts(const QStringList& listed);
    // The devices of the stations busy with a unit or done with it: a device is one station,
    // whatever names reach it.
    QSet<QString> devicesInHand() const;
    QString serialNumberOf(const QString& name) const;
    StationState& stationOf(const QString& name);
    // Looks at the ports: a served unit gone frees its station, a port come begins a unit.
    void look();
    void lookAtPorts();
    void begin(StationState& state);
    void report(StationState& state, const UnitResult& unit);
    void handlePress();
    // New units are begun until Ctrl+C, or until standard output or the log fails.
    bool taking() const;
    bool busy() const;
    void sayWaiting(const QString& name) const;
    void writeSummary() const;

    const CliArguments& m_arguments;
    const Interrupt& m_interrupt;
    StationShare m_share;
    UnitLog m_log;
    TBComPort m_lister; // only lists ports
    PortDescriber m_describe;
    std::vector<std::unique_ptr<StationState>> m_stations; // in the order named or first served
    // The ports there when the loop started and not taken: left alone until they have gone.
    QHash<QString, PortNode> m_before;
#ifndef Q_OS_WIN
    QHash<QString, DevWatch*> m_devWatches; // by folder; each counts removals
#endif
    std::vector<std::unique_ptr<PortWatch>> m_watches;
    QTimer m_looks;
    QEventLoop m_loop;
    std::optional<CliFailure> m_logFailure;    // thrown once the loop is over
    std::optional<ESerialError> m_listFailure; // likewise
};

BenchLoop::BenchLoop(const CliArguments& arguments, const Interrupt& interrupt,
                     const rc::Table& table, const BenchPorts& ports)
    : m_arguments(arguments),
      m_interrupt(interrupt), m_share{arguments, interrupt, table, arguments.ports.size() != 1},
      m_log(arguments.logFile, logHeader(arguments)), m_describe(ports.describe)
{
    m_lister.setPortEnumerator(ports.list);
#ifndef Q_OS_WIN
    // A device path is watched in its own folder (a link the simulator makes, or one of
    // /dev/serial/by-id), a listed name in /dev.
    QStringList folders;
    for (const QString& port : arguments.ports)
        folders << QFileInfo(portDevicePath(port)).absolutePath();
    if (folders.isEmpty())
        folders << QStringLiteral("/dev");
    for (const QString& folder : folders) {
        if (m_devWatches.contains(folder))
            continue;
        auto watch = std::make_unique<DevWatch>(folder, std::chrono::milliseconds(0));
        m_devWatches.insert(folder, watch.get());
        m_watches.push_back(std::move(watch));
    }
#else
    m_watches.push_back(makeSystemPortWatch());
#endif
    for (const auto& watch : m_watches)
        connect(watch.get(), &PortWatch::changed, this, &BenchLoop::look);
    m_looks.setInterval(LookInterval);
    connect(&m_looks, &QTimer::timeout, this, &BenchLoop::look);
    connect(&m_interrupt, &Interrupt::interrupted, this, &BenchLoop::handlePress);
    for (const QString& port : arguments.ports)
        stationOf(port);
}

BenchLoop::~BenchLoop() = default;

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
    if (DevWatch* watch = m_devWatches.value(path.absolutePath()))
        node.removals = watch->removals(path.fileName());
#else
    node.present = devicePath(name) ? QFileInfo::exists(name) : ports().contains(name);
#endif
    return node;
}

QStringList BenchLoop::newUsbPorts(const QStringList& listed)
{
    // The first of the new names that reach one device.
    QSet<QString> taken = devicesInHand();
    QStringList fresh;
    for (const QString& name : listed) {
        if (m_before.contains(name))
            continue;
        const auto station = std::find_if(m_stations.begin(), m_stations.end(), [&](const auto& s) {
            return s->station->name() == name;
        });
        if (station != m_stations.end() && (*station)->phase != StationState::Phase::Waiting)
            continue;
        const QString device = systemDeviceOf(name);
        if (taken.contains(device))
            continue;
        taken.insert(device);
        fresh << name;
    }
    QStringList usb;
    if (fresh.isEmpty())
        return usb;
    // A port on USB is one whose adapter tells its vendor: not a UART of the computer, nor a
    // Bluetooth or virtual port that appeared meanwhile.
    for (const PortInfo& info : m_describe(fresh)) {
        if (!info.vendorId.isEmpty())
            usb << info.name;
    }
    return usb;
}

QSet<QString> BenchLoop::devicesInHand() const
{
    QSet<QString> devices;
    for (const auto& state : m_stations) {
        if (state->phase != StationState::Phase::Waiting)
            devices.insert(systemDeviceOf(state->station->name()));
    }
    return devices;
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
    const std::vector<PortInfo> infos = m_describe({listed});
    return infos.empty() ? QString() : infos.front().serialNumber;
}

StationState& BenchLoop::stationOf(const QString& name)
{
    for (const auto& state : m_stations) {
        if (state->station->name() == name)
            return *state;
    }
    auto state = std::make_unique<StationState>();
    state->station = std::make_unique<Station>(name, m_share);
    StationState* const added = state.get();
    connect(added->station.get(), &Station::programmed, this,
            [this, added](const UnitResult& unit) { report(*added, unit); });
    m_stations.push_back(std::move(state));
    return *added;
}

bool BenchLoop::taking() const
{
    return !m_interrupt.raised() && !outputFailed() && !m_logFailure && !m_listFailure;
}

bool BenchLoop::busy() const
{
    return std::any_of(m_stations.begin(), m_stations.end(),
                       [](const auto& state) { return state->phase == StationState::Phase::Busy; });
}

void BenchLoop::sayWaiting(const QString& name) const
{
    // On standard error: the results alone go to standard output.
    writeError(
        (name.isEmpty()
             ? QCoreApplication::translate("Cli", "Жду новый USB-порт…")
             : QCoreApplication::translate("Cli", "Жду приёмник на %1…").arg(shownPath(name))) +
        QLatin1Char('\n'));
}

void BenchLoop::look()
{
    if (!taking())
        return;
    // Nothing is thrown through the event loop: a port list that cannot be read ends the loop
    // once the units in hand are over, and is thrown then.
    try {
        lookAtPorts();
    } catch (const ESerialError& error) {
        m_listFailure = error;
        if (!busy())
            m_loop.quit();
    }
}

void BenchLoop::lookAtPorts()
{
    const bool named = !m_arguments.ports.isEmpty();
    for (const auto& state : m_stations) {
        if (state->phase == StationState::Phase::Served &&
            nodeOf(state->station->name()) != state->node) {
            state->phase = StationState::Phase::Waiting;
            sayWaiting(named ? state->station->name() : QString());
        }
    }
    if (named) {
        // Names that came to reach one device only after the start (links made later).
        QSet<QString> taken = devicesInHand();
        for (const auto& state : m_stations) {
            const QString& name = state->station->name();
            if (state->phase != StationState::Phase::Waiting || !nodeOf(name).present)
                continue;
            const QString device = systemDeviceOf(name);
            if (taken.contains(device))
                continue;
            taken.insert(device);
            begin(*state);
        }
        return;
    }
    const QStringList listed = ports();
    for (auto at = m_before.begin(); at != m_before.end();) {
        if (!listed.contains(at.key()) || nodeOf(at.key()) != at.value())
            at = m_before.erase(at);
        else
            ++at;
    }
    for (const QString& name : newUsbPorts(listed))
        begin(stationOf(name));
}

void BenchLoop::begin(StationState& state)
{
    const QString& name = state.station->name();
    // Taken before the unit is programmed: a unit pulled out in the middle, and the next one
    // put in, is still seen to go.
    state.node = nodeOf(name);
    state.serial = serialNumberOf(name);
    state.phase = StationState::Phase::Busy;
    state.station->program(state.serial);
}

void BenchLoop::report(StationState& state, const UnitResult& unit)
{
    if (state.phase != StationState::Phase::Busy)
        return; // told as interrupted already
    state.phase = StationState::Phase::Served;
    const QString& name = state.station->name();
    const QString& failure = unit.failure;
    const QDateTime now = QDateTime::currentDateTime();
    const QString result = failure.isEmpty()
                               ? QCoreApplication::translate("Cli", "готово")
                               : QCoreApplication::translate("Cli", "не готово: %1").arg(failure);
    // A failure is said in capitals, but the port, the serial number and the files named stay
    // as they are.
    const QString shownSerial =
        state.serial.isEmpty() ? QStringLiteral("-") : shownText(state.serial);
    const QString line =
        QStringLiteral("%1 %2 %3 %4")
            .arg(now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), shownPath(name), shownSerial,
                 failure.isEmpty()
                     ? result
                     : loudText(shownText(result),
                                QStringList{shownPath(name), shownText(state.serial)} +
                                    unit.outside));
    const QString time = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
    // The log first: a terminal that has gone (a closed pipe) must not cost the unit its row.
    QStringList row{time, name, state.serial, result};
    if (!m_arguments.backupDir.isEmpty())
        row << unit.backup;
    if (!m_logFailure) {
        try {
            m_log.write(row);
        } catch (const CliFailure& failure) {
            m_logFailure = failure;
        }
    }
    ++(failure.isEmpty() ? state.done : state.failed);
    if (m_arguments.json) {
        writeJson("unit", {{QStringLiteral("time"), time},
                           {QStringLiteral("port"), name},
                           {QStringLiteral("serial_number"), textOrNull(state.serial)},
                           {QStringLiteral("backup"), textOrNull(unit.backup)},
                           {QStringLiteral("done"), failure.isEmpty()},
                           {QStringLiteral("failure"), textOrNull(failure)}});
    } else {
        if (!failure.isEmpty())
            writeBell();
        writeOut(line + QLatin1Char('\n'));
    }
    // Standard output or the log that fails ends the loop as a Ctrl+C would.
    if (!taking() && !busy())
        m_loop.quit();
}

void BenchLoop::handlePress()
{
    // The first press lets the units in hand finish; the second ends the loop at once.
    if (m_interrupt.presses() >= 2 || !busy())
        m_loop.quit();
}

void BenchLoop::writeSummary() const
{
    int done = 0;
    int failed = 0;
    QJsonArray stations;
    for (const auto& state : m_stations) {
        done += state->done;
        failed += state->failed;
        stations.append(QJsonObject{{QStringLiteral("port"), state->station->name()},
                                    {QStringLiteral("done"), state->done},
                                    {QStringLiteral("not_done"), state->failed}});
    }
    if (m_arguments.json) {
        writeJson("summary", {{QStringLiteral("command"), QStringLiteral("program")},
                              {QStringLiteral("port"),
                               textOrNull(m_arguments.ports.size() == 1 ? m_arguments.ports.front()
                                                                        : QString())},
                              {QStringLiteral("file"), shownFileName(m_arguments.file)},
                              {QStringLiteral("backup"), QJsonValue()},
                              {QStringLiteral("equal"), QJsonValue()},
                              {QStringLiteral("differing"), QJsonArray()},
                              {QStringLiteral("done"), done},
                              {QStringLiteral("not_done"), failed},
                              {QStringLiteral("stations"), stations}});
        return;
    }
    if (m_stations.size() > 1) {
        for (const auto& state : m_stations)
            writeOut(QCoreApplication::translate("Cli", "%1 — готово: %2, не готово: %3")
                         .arg(shownPath(state->station->name()))
                         .arg(state->done)
                         .arg(state->failed) +
                     QLatin1Char('\n'));
    }
    writeOut(QCoreApplication::translate("Cli", "Готово: %1, не готово: %2").arg(done).arg(failed) +
             QLatin1Char('\n'));
}

ExitStatus BenchLoop::run()
{
    if (m_arguments.ports.isEmpty()) {
        sayWaiting(QString());
        if (!m_arguments.allPresent) {
            for (const QString& name : ports())
                m_before.insert(name, nodeOf(name));
        }
    } else {
        for (const QString& port : m_arguments.ports)
            sayWaiting(port);
    }
    m_looks.start();
    look();
    if (taking() || busy())
        m_loop.exec();
    m_looks.stop();
    // After a second Ctrl+C the units still in hand are not done, and told so at once.
    const UnitResult interrupted{QCoreApplication::translate("Cli", "прервано"), QString(), {}};
    for (const auto& state : m_stations) {
        if (state->phase == StationState::Phase::Busy)
            report(*state, interrupted);
    }
    const bool failed = std::any_of(m_stations.begin(), m_stations.end(),
                                    [](const auto& state) { return state->failed > 0; });
    if (!m_logFailure && !m_listFailure)
        writeSummary();
    // A station's thread that does not end soon after the second Ctrl+C is stuck in a call that
    // does not return: the program ends as the start-up's own guard would end it.
    const QDeadlineTimer stopped(StopTime);
    for (const auto& state : m_stations) {
        if (!state->station->stop(stopped))
            endInterruptedAtOnce();
    }
    m_stations.clear();
    // The trace lines the stations' threads handed over last.
    QCoreApplication::sendPostedEvents();
    if (m_logFailure)
        throw *m_logFailure;
    if (m_listFailure)
        throw *m_listFailure;
    return failed ? ExitDifferent : ExitDone;
}

} // namespace

ExitStatus runBenchLoop(const CliArguments& arguments, const Interrupt& interrupt,
                        const rc::Table& table, const BenchPorts& ports)
{
    // Two stations on one device would write one receiver twice and count it twice.
    QStringList devices;
    for (const QString& port : arguments.ports) {
        const QString device = systemDeviceOf(port);
        if (devices.contains(device))
            throw CliFailure{ExitBadInput, refusalLine(portNamedTwice(port))};
        devices << device;
    }
    // Rows appended to the table file would spoil it for the next run.
    if (!arguments.logFile.isEmpty() && sameFile(arguments.logFile, arguments.file))
        throw CliFailure{ExitBadInput,
                         QCoreApplication::translate("Cli", "Журнал %1 — это сам файл таблицы")
                             .arg(shownPath(arguments.logFile))};
    // The backup folder is tried once before the first unit, so that no unit waits for it.
    if (!arguments.backupDir.isEmpty()) {
        const QString probe = QDir(arguments.backupDir).filePath(QStringLiteral("probe.rctable"));
        if (const TableFileResult tried = probeTableFile(probe); !tried.ok)
            throw CliFailure{
                ExitFileNotWritten,
                QCoreApplication::translate("Cli", "Папка %1 для старых настроек недоступна: %2")
                    .arg(shownPath(arguments.backupDir), tried.why)};
    }
    return BenchLoop(arguments, interrupt, table, ports).run();
}
