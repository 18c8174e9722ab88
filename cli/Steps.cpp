#include "Steps.h"

#include "Compare.h"
#include "Console.h"
#include "ReceiverLink.h"
#include "TableFiles.h"
#include "TableRows.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The window's own texts, where the console says what the window says.
QString windowText(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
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

} // namespace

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

rc::Bytes askSettings(ReceiverLink& link, std::chrono::milliseconds within,
                      std::chrono::milliseconds retryEvery, const char* noAnswer)
{
    const std::optional<rc::Bytes> reply = link.askSettings(within, retryEvery);
    if (!reply)
        throw CliFailure{ExitNoAnswer, QCoreApplication::translate("Cli", noAnswer)};
    return *reply;
}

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

QString writeTable(ReceiverLink& link, const rc::Table& table, ReadBack readBack, Progress progress)
{
    const rc::Bytes frame = rc::buildWriteFrame(rc::TableRows(table));
    link.send(frame);
    if (progress == Progress::Print)
        writeLine(QCoreApplication::translate("Cli", "Настройки отправлены в приёмник (%1 байт)")
                      .arg(frame.size()));
    if (readBack == ReadBack::No)
        return {};
    const rc::Bytes reply =
        askSettings(link, CliTiming::Verify, CliTiming::VerifyRetry,
                    QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос сверки"));
    link.close();
    return progress == Progress::Print ? printDifferences(table, reply) : differences(table, reply);
}
