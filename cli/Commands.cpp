// The console program's commands: ports, read, write, compare and watch, each on a link of its
// own to the receiver; program hands over to the bench loop.
#include "Commands.h"

#include "BCPort.h"
#include "BenchLoop.h"
#include "Console.h"
#include "Messages.h"
#include "PortInfo.h"
#include "ReceiverLink.h"
#include "Steps.h"
#include "TableFiles.h"
#include "TableRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QTime>

namespace {

QString notSaved(const QString& path, const QString& why)
{
    return oneLine(tableNotSaved(path, why));
}

// Whether the file can be written, tried before the port is opened. The save itself still
// replaces the file only once the new one is whole.
void checkWritable(const QString& path)
{
    const TableFileResult probe = probeTableFile(path);
    if (!probe.ok)
        throw CliFailure{ExitFileNotWritten, notSaved(path, probe.why)};
}

ExitStatus runPorts()
{
    TBComPort port;
    QStringList names;
    port.EnumComPorts(names);
    // The name, then what the system tells of the device, as the window's drop-down shows it.
    for (const PortInfo& info : describeSystemPorts(names))
        writeLine(portLabel(info));
    return ExitDone;
}

ExitStatus runRead(const CliArguments& arguments, const Interrupt& interrupt)
{
    if (!arguments.file.isEmpty())
        checkWritable(arguments.file);
    TBComPort port;
    ReceiverLink link(port, interrupt);
    link.open(arguments.port);
    const rc::Bytes reply = askSettings(link, CliTiming::Reply, CliTiming::Reply,
                                        QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос "
                                                                 "настроек"));
    link.close();

    rc::TableRows rows;
    rc::applySettingsReply(reply, rows);
    const rc::TableResult<std::string> text = rc::formatTable(rows.table);
    if (arguments.file.isEmpty()) {
        writeOut(QString::fromStdString(text.value));
        return ExitDone;
    }
    const TableFileResult written = writeTableFile(arguments.file, text.value);
    if (!written.ok)
        throw CliFailure{ExitFileNotWritten, notSaved(arguments.file, written.why)};
    writeLine(written.ownership.isEmpty()
                  ? QCoreApplication::translate("Cli", "Таблица сохранена в файл %1")
                        .arg(QDir::toNativeSeparators(arguments.file))
                  : QCoreApplication::translate("Cli", "Таблица сохранена в файл %1, но %2")
                        .arg(QDir::toNativeSeparators(arguments.file), written.ownership));
    return ExitDone;
}

ExitStatus runWrite(const CliArguments& arguments, const Interrupt& interrupt)
{
    const rc::Table table = loadTable(arguments.file);
    TBComPort port;
    ReceiverLink link(port, interrupt);
    link.open(arguments.port);
    const QString differing = writeTable(
        link, table, arguments.verify ? ReadBack::Verify : ReadBack::No, Progress::Print);
    if (!arguments.verify)
        return ExitDone;
    if (!differing.isEmpty())
        throw CliFailure{ExitDifferent,
                         QCoreApplication::translate("Cli", "Отличаются выходы %1").arg(differing)};
    writeLine(QCoreApplication::translate("Cli", "Приёмник хранит то же, что в файле"));
    return ExitDone;
}

ExitStatus runCompare(const CliArguments& arguments, const Interrupt& interrupt)
{
    const rc::Table table = loadTable(arguments.file);
    TBComPort port;
    ReceiverLink link(port, interrupt);
    link.open(arguments.port);
    const rc::Bytes reply =
        askSettings(link, CliTiming::Reply, CliTiming::Reply,
                    QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос сверки"));
    link.close();
    if (!printDifferences(table, reply).isEmpty())
        return ExitDifferent;
    writeLine(QCoreApplication::translate("Cli", "Приёмник хранит то же, что в файле"));
    return ExitDone;
}

ExitStatus runWatch(const CliArguments& arguments, const Interrupt& interrupt)
{
    TBComPort port;
    ReceiverLink link(port, interrupt);
    link.open(arguments.port);
    link.watchCodes([](const rc::CodeText& code) {
        const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
        writeLine(now + QLatin1Char(' ') + QString::fromStdU32String(code));
    });
    link.close();
    return ExitDone;
}

} // namespace

ExitStatus runCommand(const CliArguments& arguments, const Interrupt& interrupt)
{
    switch (arguments.command) {
    case CliCommand::Ports:
        return runPorts();
    case CliCommand::Read:
        return runRead(arguments, interrupt);
    case CliCommand::Write:
        return runWrite(arguments, interrupt);
    case CliCommand::Compare:
        return runCompare(arguments, interrupt);
    case CliCommand::Watch:
        return runWatch(arguments, interrupt);
    case CliCommand::Program:
        return runBenchLoop(arguments, interrupt, loadTable(arguments.file));
    case CliCommand::None:
        break;
    }
    return ExitBadInput;
}
