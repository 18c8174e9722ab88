// The steps the commands and the bench loop share, and how a differing output is printed: code,
// action and time as the window would show them.
#include "Steps.h"

#include "Compare.h"
#include "Console.h"
#include "FileSafety.h"
#include "Json.h"
#include "Messages.h"
#include "OutputNumber.h"
#include "ReceiverLink.h"
#include "TableFiles.h"
#include "TableRows.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

// One side of a differing output: code, action and time as the window would show them, and a
// received byte outside its list by its value.
QString actionText(std::uint8_t action)
{
    // A byte in the list shows as its word, the NoSelection byte as "-", and any other byte as its
    // number marked outside the list.
    if (rc::actionInList(action))
        return actionWord(action);
    if (action == rc::actionByte(rc::NoSelection))
        return QStringLiteral("-");
    return QCoreApplication::translate("Cli", "%1 (вне списка)").arg(action);
}

// This is the same three-way choice as for actions, but a listed time shows as its plain number.
QString timeText(std::uint8_t time)
{
    if (rc::timeInList(time))
        return QString::number(time);
    if (time == rc::timeByte(rc::NoSelection))
        return QStringLiteral("-");
    return QCoreApplication::translate("Cli", "%1 (вне списка)").arg(time);
}

// The stored code is rebuilt from its two bytes.
QString storedText(const rc::StoredOutput& stored)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdU32String(rc::storedCode(stored.codeHigh, stored.codeLow)),
             actionText(stored.action), timeText(stored.time));
}

// The file's row goes through actionByte and timeByte, so both sides of a difference are shown by
// the same rules.
QString rowText(const rc::OutputRow& row)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromStdU32String(row.code), actionText(rc::actionByte(row.action)),
             timeText(rc::timeByte(row.time)));
}

// The numbers of the outputs that differ, "03, 07".
QString differences(const rc::Table& table, const rc::Bytes& reply)
{
    QStringList numbers;
    // The numbers keep the order that differingOutputs gives them.
    for (int n : rc::differingOutputs(rc::compareWithReply(table, reply)))
        numbers << outputNumber(n);
    return numbers.join(QLatin1String(", "));
}

} // namespace

QString oneLine(QString text)
{
    // Only '\n' is replaced; the text is taken by value, so the caller's copy is kept.
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

rc::Table loadTable(const QString& path)
{
    const TableFileResult read = readTableFile(path);
    // A refusal names the line and output of the file. A file that cannot be read gives its path
    // and reason.
    switch (read.failure) {
    case TableFileFailure::None:
        break;
    case TableFileFailure::Refused:
        throw CliFailure{ExitBadInput, tableLineRefused(read.line, read.output, read.why)};
    case TableFileFailure::NoAccess:
        throw CliFailure{ExitBadInput, oneLine(tableNotLoaded(path, read.why))};
    }
    return read.table;
}

rc::Bytes askSettings(ReceiverLink& link, std::chrono::milliseconds within,
                      std::chrono::milliseconds retryEvery, const char* noAnswer)
{
    const std::optional<rc::Bytes> reply = link.askSettings(within, retryEvery);
    // noAnswer is looked up in the "Cli" context, so callers mark it with QT_TRANSLATE_NOOP in
    // that context.
    if (!reply)
        throw CliFailure{ExitNoAnswer, QCoreApplication::translate("Cli", noAnswer)};
    return *reply;
}

QString printDifferences(const rc::Table& table, const rc::Bytes& reply, Progress progress)
{
    const rc::Comparison comparison = rc::compareWithReply(table, reply);
    for (const rc::OutputComparison& output : comparison) {
        // Quiet prints nothing but still returns the list of numbers.
        if (!output.differs() || progress == Progress::Quiet)
            continue;
        // Outputs are numbered from 1, so output 1 is table[0].
        const rc::OutputRow& row = table[static_cast<std::size_t>(output.output - 1)];
        if (progress == Progress::Json) {
            writeJson("difference", {{QStringLiteral("output"), output.output},
                                     {QStringLiteral("receiver"), storedJson(output.stored)},
                                     {QStringLiteral("file"), rowJson(row)}});
            continue;
        }
        writeLine(QCoreApplication::translate("Cli", "%1: в приёмнике %2, в файле %3")
                      .arg(outputNumber(output.output), storedText(output.stored), rowText(row)));
    }
    // The comparison is made again here, so the numbers match what was printed.
    return differences(table, reply);
}

QString writeTable(ReceiverLink& link, const rc::Table& table, ReadBack readBack, Progress progress)
{
    const rc::Bytes frame = rc::buildWriteFrame(rc::TableRows(table));
    link.send(frame);
    if (progress == Progress::Print)
        writeLine(QCoreApplication::translate("Cli", "Настройки отправлены в приёмник (%1 байт)")
                      .arg(frame.size()));
    // Without a read back this is empty, which proves nothing about what the receiver holds.
    if (readBack == ReadBack::No)
        return {};
    const rc::Bytes reply =
        askSettings(link, CliTiming::Verify, CliTiming::VerifyRetry,
                    QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос сверки"));
    // The port is closed only once a reply came. If askSettings throws, the port is left open.
    link.close();
    return printDifferences(table, reply, progress);
}

std::string receiverTableText(ReceiverLink& link)
{
    // Since retryEvery equals within, the first round's retry deadline is the same as the overall
    // one. The request is therefore sent only once.
    const rc::Bytes reply = askSettings(link, CliTiming::Reply, CliTiming::Reply,
                                        QT_TRANSLATE_NOOP("Cli", "Приёмник не ответил на запрос "
                                                                 "настроек"));
    return rc::formatTable(rc::tableOfReply(reply)).value;
}

QString saveTableText(const QString& path, const std::string& text)
{
    const TableFileResult written = writeTableFile(path, text);
    if (!written.ok)
        throw CliFailure{ExitFileNotWritten, oneLine(tableNotSaved(path, written.why))};
    return written.ownership;
}

QString saveReceiverTable(ReceiverLink& link, const QString& path)
{
    return saveTableText(path, receiverTableText(link));
}

QString backupFileName(const QDateTime& when, const QString& unit)
{
    QString safe = unit;
    for (QChar& c : safe) {
        // Each UTF-16 unit is checked on its own, so "COM3:1" becomes "COM3_1", and a character
        // outside the BMP becomes two underscores.
        const char16_t u = c.unicode();
        const bool kept = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
                          (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
        if (!kept)
            c = QLatin1Char('_');
    }
    // The time is in UTC, so the name does not depend on the machine's zone. It has only whole
    // seconds, so the same unit saved twice in one second gives the same name.
    return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")) + QLatin1Char('-') + safe +
           QStringLiteral(".rctable");
}

QString saveBackupTable(const QString& folder, const QString& name, const std::string& text)
{
    const QString path = QDir(folder).filePath(name);
    const SavedFile saved =
        saveNewFile(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (!saved.done)
        throw CliFailure{ExitFileNotWritten, oneLine(tableNotSaved(path, saved.why))};
    // This may differ from path, and callers report the path returned.
    return saved.path;
}
