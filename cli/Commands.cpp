#include "Commands.h"

#include "BCPort.h"
#include "Compare.h"
#include "Console.h"
#include "PortInfo.h"
#include "Program.h"
#include "ReceiverLink.h"
#include "TableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTime>

#include <chrono>

namespace {

// The window's own texts, where the console says what the window says.
QString windowText(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

void writeLine(const QString& line)
{
    writeOut(line + QLatin1Char('\n'));
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Twelve plain rows for the frames and the table file.
class TableRows : public rc::RowAccess
{
public:
    rc::Table table;

    explicit TableRows(const rc::Table& rows = {}) : table(rows) {}

    rc::CodeText codeText(int n) const override { return at(n).code; }
    void setCodeText(int n, const rc::CodeText& text) override { at(n).code = text; }
    int actionIndex(int n) const override { return at(n).action; }
    void setActionIndex(int n, int index) override
    {
        at(n).action = rc::selectorIndex(index, rc::ActionItemCount);
    }
    int timeIndex(int n) const override { return at(n).time; }
    void setTimeIndex(int n, int index) override
    {
        at(n).time = rc::selectorIndex(index, rc::TimeItemCount);
    }
    bool codeHasFocus(int) const override { return false; }

private:
    rc::OutputRow& at(int n) { return table[static_cast<std::size_t>(n - 1)]; }
    const rc::OutputRow& at(int n) const { return table[static_cast<std::size_t>(n - 1)]; }
};

// The table file, checked as the window's load checks it; refused with the window's message.
rc::Table loadTable(const QString& path)
{
    const TableFileResult read = readTableFile(path);
    if (read.done)
        return read.table;
    if (read.line > 0)
        throw CliFailure{ExitBadInput,
                         windowText("TForm1", "Строка %1: %2").arg(read.line).arg(read.why)};
    throw CliFailure{ExitBadInput, windowText("TForm1", "Таблица не загружена из файла %1:\n%2")
                                       .arg(nativePath(path), read.why)
                                       .replace(QLatin1Char('\n'), QLatin1Char(' '))};
}

QString notSaved(const QString& path, const QString& why)
{
    return windowText("TForm1", "Таблица не сохранена в файл %1:\n%2")
        .arg(nativePath(path), why)
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Whether a file can be made at path, tried before the port is opened: a temporary file beside
// it, which goes again. The save itself still replaces path only once the new file is whole.
void checkWritable(const QString& path)
{
    if (QFileInfo(path).isDir())
        throw CliFailure{
            ExitFileNotWritten,
            notSaved(path, windowText("TableFiles", "%1 — это папка").arg(nativePath(path)))};
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        throw CliFailure{
            ExitFileNotWritten,
            notSaved(path,
                     windowText("TableFiles", "не удалось создать файл в папке %1 (%2)")
                         .arg(nativePath(QFileInfo(path).absolutePath()), probe.errorString()))};
    probe.cancelWriting();
}

// One side of a differing output: code, action and time as the window would show them, and a
// received byte outside its list by its value.
QString actionText(std::uint8_t action)
{
    if (rc::actionInList(action))
        return windowText("TForm1", rc::ActionNames[action]);
    if (action == rc::actionByte(rc::NoSelection))
        return QStringLiteral("-");
    return QCoreApplication::translate("Cli", "%1 (вне списка)").arg(action);
}

QString timeText(std::uint8_t time)
{
    if (rc::timeInList(time))
        return QString::number(time);
    if (time == rc::timeByte(rc::NoSelection))
        return QStringLiteral("-");
    return QCoreApplication::translate("Cli", "%1 (вне списка)").arg(time);
}

QString storedText(const rc::StoredOutput& stored)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdU32String(rc::storedCode(stored.codeHigh, stored.codeLow)),
             actionText(stored.action), timeText(stored.time));
}

QString rowText(const rc::OutputRow& row)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdU32String(row.code), actionText(rc::actionByte(row.action)),
             timeText(rc::timeByte(row.time)));
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The numbers of the outputs that differ, "03, 07".
QString differences(const rc::Table& table, const rc::Bytes& reply)
{
    QStringList numbers;
    for (int n : rc::differingOutputs(rc::compareWithReply(table, reply)))
        numbers << twoDigits(n);
    return numbers.join(QLatin1String(", "));
}

// Prints each differing output; returns the numbers of those that differ.
QString printDifferences(const rc::Table& table, const rc::Bytes& reply)
{
    const rc::Comparison comparison = rc::compareWithReply(table, reply);
    for (const rc::OutputComparison& output : comparison) {
        if (!output.differs())
            continue;
        writeLine(QCoreApplication::translate("Cli", "%1: в приёмнике %2, в файле %3")
                      .arg(twoDigits(output.output), storedText(output.stored),
                           rowText(table[static_cast<std::size_t>(output.output - 1)])));
    }
    return differences(table, reply);
}

rc::Bytes askSettings(ReceiverLink& link, int withinMs, int retryMs, const char* noAnswer)
{
    const std::optional<rc::Bytes> reply =
        link.askSettings(std::chrono::milliseconds(withinMs), std::chrono::milliseconds(retryMs));
    if (!reply)
        throw CliFailure{ExitNoAnswer, QCoreApplication::translate("Cli", noAnswer)};
    return *reply;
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
    const rc::Bytes reply = askSettings(link, CliTiming::ReplyMs, CliTiming::ReplyMs,
                                        QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос "
                                                                 "настроек"));
    link.close();

    TableRows rows;
    rc::applySettingsReply(reply, rows);
    const rc::TableResult<std::string> text = rc::formatTable(rows.table);
    if (arguments.file.isEmpty()) {
        writeOut(QString::fromStdString(text.value));
        return ExitDone;
    }
    const TableFileResult written = writeTableFile(arguments.file, text.value);
    if (!written.done)
        throw CliFailure{ExitFileNotWritten, notSaved(arguments.file, written.why)};
    writeLine(QCoreApplication::translate("Cli", "Таблица сохранена в файл %1")
                  .arg(nativePath(arguments.file)));
    return ExitDone;
}

// Sends the write frame of the table and, with verify, reads the receiver back: the numbers of
// the outputs that differ, printed when print is set.
QString writeTable(ReceiverLink& link, const rc::Table& table, bool verify, bool print)
{
    const rc::Bytes frame = rc::buildWriteFrame(TableRows(table));
    link.send(frame);
    if (print)
        writeLine(QCoreApplication::translate("Cli", "Настройки отправлены в приёмник (%1 байт)")
                      .arg(frame.size()));
    if (!verify)
        return {};
    const rc::Bytes reply =
        askSettings(link, CliTiming::VerifyMs, CliTiming::VerifyRetryMs,
                    QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос сверки"));
    link.close();
    return print ? printDifferences(table, reply) : differences(table, reply);
}

ExitStatus runWrite(const CliArguments& arguments, const Interrupt& interrupt)
{
    const rc::Table table = loadTable(arguments.file);
    TBComPort port;
    ReceiverLink link(port, interrupt);
    link.open(arguments.port);
    const QString differing = writeTable(link, table, arguments.verify, true);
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
        askSettings(link, CliTiming::ReplyMs, CliTiming::ReplyMs,
                    QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос сверки"));
    link.close();
    return printDifferences(table, reply).isEmpty() ? ExitDone : ExitDifferent;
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

QString writeAndVerify(ReceiverLink& link, const rc::Table& table)
{
    return writeTable(link, table, true, false);
}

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
        return runProgram(arguments, interrupt, loadTable(arguments.file));
    case CliCommand::None:
        break;
    }
    return ExitBadInput;
}
