// The console program's commands: ports, read, write, compare and watch, each on a link of its
// own to the receiver; program hands over to the bench loop; sheet opens no port.
#include "Commands.h"

#include "BCPort.h"
#include "BenchLoop.h"
#include "Console.h"
#include "FileSafety.h"
#include "Json.h"
#include "Messages.h"
#include "PortInfo.h"
#include "ReceiverLink.h"
#include "SettingsSheet.h"
#include "ShownText.h"
#include "Steps.h"
#include "System.h"
#include "TableFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QTime>

namespace {

// Wraps the refusal tableNotSaved gives for this path and reason in oneLine, so that read and
// checkWritable throw a CliFailure with a single line of text.
QString notSaved(const QString& path, const QString& why)
{
    return oneLine(tableNotSaved(path, why));
}

// The line that tells a file saved (saved, with the path as %1), or, where its owner or group
// could not be kept, savedBut with what became of them as %2.
QString savedLine(const char* saved, const char* savedBut, const QString& path,
                  const QString& ownership)
{
    // The path goes through the system's separators and shownText, as every saved line shows it.
    // An empty ownership picks saved with one argument, and any other picks savedBut with the path
    // as %1 and the ownership text as %2.
    const QString shown = shownText(QDir::toNativeSeparators(path));
    return ownership.isEmpty() ? QCoreApplication::translate("Cli", saved).arg(shown)
                               : QCoreApplication::translate("Cli", savedBut).arg(shown, ownership);
}

// Whether the file can be written, tried before the port is opened. The save itself still
// replaces the file only once the new one is whole.
void checkWritable(const QString& path)
{
    // Read and write call this before link.open, so a file that cannot be written ends the command
    // before any talk with the receiver. The failure carries probe.why and ExitFileNotWritten.
    const TableFileResult probe = probeTableFile(path);
    if (!probe.ok)
        throw CliFailure{ExitFileNotWritten, notSaved(path, probe.why)};
}

// No link is opened. Each listed port gives one JSON object or one label line. An empty list
// writes nothing and still ends with ExitDone.
ExitStatus runPorts(const CliArguments& arguments)
{
    TBComPort port;
    QStringList names;
    port.EnumComPorts(names);
    // The name, then what the system tells of the device, as the window's drop-down shows it.
    for (const PortInfo& info : describeSystemPorts(names)) {
        if (arguments.json)
            writeJson("port", portJson(info));
        else
            writeLine(portLabel(info));
    }
    return ExitDone;
}

// Outputs are numbered from 1, and row n-1 of the table is output n. For example, output 1 comes
// from table[0], and the last is rc::OutputCount from the table's final row.
QJsonObject tableJson(const QString& port, const QString& file, const rc::Table& table)
{
    QJsonArray outputs;
    for (int n = 1; n <= rc::OutputCount; ++n) {
        QJsonObject output = rowJson(table[static_cast<std::size_t>(n - 1)]);
        output.insert(QStringLiteral("output"), n);
        outputs.append(output);
    }
    return {{QStringLiteral("port"), port},
            {QStringLiteral("file"), textOrNull(shownFileName(file))},
            {QStringLiteral("outputs"), outputs}};
}

// After the differences of compare and write --verify: whether the receiver holds the file;
// outputs as printDifferences gives them ("06, 07").
void writeComparedSummary(const CliArguments& arguments, const char* command,
                          const QString& outputs)
{
    // The text "06, 07" splits into "06" and "07", and toInt makes them 6 and 7. Empty text gives
    // an empty array, so equal is true. The done, not_done and stations fields are null or empty
    // here: they are the program command's, and writeSummary fills them there.
    QJsonArray differing;
    for (const QString& n : outputs.split(QStringLiteral(", "), Qt::SkipEmptyParts))
        differing.append(n.toInt());
    // A file's name as text, bytes that are no UTF-8 as \xNN.
    const QString file = shownFileName(arguments.file);
    const QString backup = shownFileName(QDir::toNativeSeparators(arguments.backupFile));
    writeJson("summary", {{QStringLiteral("command"), QLatin1String(command)},
                          {QStringLiteral("port"), arguments.port},
                          {QStringLiteral("file"), file},
                          {QStringLiteral("backup"), textOrNull(backup)},
                          {QStringLiteral("equal"), differing.isEmpty()},
                          {QStringLiteral("differing"), differing},
                          {QStringLiteral("done"), QJsonValue()},
                          {QStringLiteral("not_done"), QJsonValue()},
                          {QStringLiteral("stations"), QJsonArray()}});
}

// The link is closed right after the settings are asked for, so the port is freed before any
// formatting or file writing. The same formatted text is printed without FILE and saved with it.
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

    // Both JSON branches describe this decoded table, so the saved file and the JSON always come
    // from one reply.
    const rc::Table table = rc::tableOfReply(reply);
    const rc::TableResult<std::string> text = rc::formatTable(table);
    if (arguments.file.isEmpty()) {
        if (arguments.json)
            writeJson("table", tableJson(arguments.port, arguments.file, table));
        else
            writeOut(QString::fromStdString(text.value));
        return ExitDone;
    }
    // The save happens only after the receiver has answered. A failure here still throws
    // ExitFileNotWritten, even though checkWritable passed earlier.
    const TableFileResult written = writeTableFile(arguments.file, text.value);
    if (!written.ok)
        throw CliFailure{ExitFileNotWritten, notSaved(arguments.file, written.why)};
    if (arguments.json) {
        writeJson("table", tableJson(arguments.port, arguments.file, table));
        return ExitDone;
    }
    writeLine(savedLine(QT_TRANSLATE_NOOP("Cli", "Таблица сохранена в файл %1"),
                        QT_TRANSLATE_NOOP("Cli", "Таблица сохранена в файл %1, но %2"),
                        arguments.file, written.ownership));
    return ExitDone;
}

ExitStatus runWrite(const CliArguments& arguments, const Interrupt& interrupt)
{
    // The table is loaded first, and the backup is checked against FILE and probed for writing, so
    // a bad file or backup path is refused before the port opens.
    const rc::Table table = loadTable(arguments.file);
    const QString& backup = arguments.backupFile;
    if (!backup.isEmpty()) {
        // Saving the old table over FILE would lose the person's file to the receiver's table.
        if (sameFile(backup, arguments.file))
            throw CliFailure{ExitBadInput, QCoreApplication::translate(
                                               "Cli", "Файл %1 для старых настроек — это сам "
                                                      "файл таблицы")
                                               .arg(shownText(QDir::toNativeSeparators(backup)))};
        checkWritable(backup);
    }
    TBComPort port;
    ReceiverLink link(port, interrupt);
    link.open(arguments.port);
    if (!backup.isEmpty()) {
        // The receiver's current table is saved before writeTable runs, so the backup holds the
        // settings as they were before the new table goes over them. The returned ownership text
        // goes into the saved line.
        const QString ownership = saveReceiverTable(link, backup);
        // With --json the summary names the backup.
        if (!arguments.json)
            writeLine(savedLine(
                QT_TRANSLATE_NOOP("Cli", "Старые настройки приёмника сохранены в файл %1"),
                QT_TRANSLATE_NOOP("Cli", "Старые настройки приёмника сохранены в файл %1, но %2"),
                backup, ownership));
    }
    // Without verify, the command ends here with no summary or confirmation line. With verify, the
    // JSON summary is written before any throw, so a JSON reader gets it even when outputs differ.
    // The throw then carries the differing list under ExitDifferent.
    const QString differing =
        writeTable(link, table, arguments.verify ? ReadBack::Verify : ReadBack::No,
                   arguments.json ? Progress::Json : Progress::Print);
    if (!arguments.verify)
        return ExitDone;
    if (arguments.json)
        writeComparedSummary(arguments, "write", differing);
    if (!differing.isEmpty())
        throw CliFailure{ExitDifferent,
                         QCoreApplication::translate("Cli", "Отличаются выходы %1").arg(differing)};
    if (!arguments.json)
        writeLine(QCoreApplication::translate("Cli", "Приёмник хранит то же, что в файле"));
    return ExitDone;
}

// Compare returns ExitDifferent instead of throwing. The differences themselves are already shown
// by printDifferences, so no extra refusal line follows.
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
    const QString differing =
        printDifferences(table, reply, arguments.json ? Progress::Json : Progress::Print);
    if (arguments.json)
        writeComparedSummary(arguments, "compare", differing);
    if (!differing.isEmpty())
        return ExitDifferent;
    if (!arguments.json)
        writeLine(QCoreApplication::translate("Cli", "Приёмник хранит то же, что в файле"));
    return ExitDone;
}

// Each code the receiver sends is printed with the local time as HH:mm:ss. The link closes once
// watchCodes returns.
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

// The sheet opens no port and is refused when it would land on FILE. Making the PDF and saving it
// can each fail, and both throw ExitFileNotWritten with the reason from sheetNotSaved.
ExitStatus runSheet(const CliArguments& arguments)
{
    const rc::Table table = loadTable(arguments.file);
    const QString& path = arguments.sheetFile;
    // A sheet saved over FILE would lose the person's table.
    if (sameFile(path, arguments.file))
        throw CliFailure{ExitBadInput,
                         QCoreApplication::translate("Cli", "Лист %1 — это сам файл таблицы")
                             .arg(shownText(QDir::toNativeSeparators(path)))};
    const SheetResult sheet = settingsSheetPdf({table, {}, {}, QDateTime::currentDateTime()});
    if (!sheet.done)
        throw CliFailure{ExitFileNotWritten, oneLine(sheetNotSaved(path, sheet.why))};
    const SavedFile saved = saveFile(path, sheet.pdf);
    if (!saved.done)
        throw CliFailure{ExitFileNotWritten, oneLine(sheetNotSaved(path, saved.why))};
    writeLine(savedLine(QT_TRANSLATE_NOOP("Cli", "Лист настроек сохранён в файл %1"),
                        QT_TRANSLATE_NOOP("Cli", "Лист настроек сохранён в файл %1, но %2"), path,
                        saved.ownership));
    return ExitDone;
}

} // namespace

// Each command maps to its runner. For program, the table is loaded here, so a bad FILE throws
// before runBenchLoop makes any checks or watches. CliCommand::None and any value the switch does
// not match fall through to ExitBadInput.
ExitStatus runCommand(const CliArguments& arguments, const Interrupt& interrupt)
{
    switch (arguments.command) {
    case CliCommand::Ports:
        return runPorts(arguments);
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
    case CliCommand::Sheet:
        return runSheet(arguments);
    case CliCommand::None:
        break;
    }
    return ExitBadInput;
}
