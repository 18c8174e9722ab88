/*
 * Builds the objects for --json output and writes each as one compact line of standard output.
 * portJson, rowJson and storedJson map a port, a shown row and what the receiver stores into fixed
 * field sets, with null for absent values; the last two share one helper, so both give the same
 * four fields. writeJson stamps format and type, then runs the compact text through
 * escapedControls before writeLine. The console's own escaping therefore finds no control or
 * format character left, and the line stays valid JSON.
 */
#include "Json.h"

#include "Console.h"
#include "HexText.h"
#include "Messages.h"
#include "TableFile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Qt writes DEL, C1 controls and format characters into a string as they are; as \uXXXX (each
// UTF-16 unit) they are still the same JSON, and the console's escaping of outside text, which
// would make them \xNN and the line no JSON, finds nothing to do.
QString escapedControls(const QString& json)
{
    QString escaped;
    escaped.reserve(json.size());
    for (const char32_t c : json.toStdU32String()) {
        const QString character = QString::fromUcs4(&c, 1);
        if (!rc::isControlCharacter(c) && !rc::isFormatCharacter(c)) {
            escaped += character;
            continue;
        }
        for (const QChar unit : character)
            escaped += QStringLiteral("\\u") +
                       QString::number(unit.unicode(), 16).rightJustified(4, QLatin1Char('0'));
    }
    return escaped;
}

} // namespace

void writeJson(const char* type, QJsonObject object)
{
    // Inserted after the caller's fields, so these two replace any keys of the same name.
    object.insert(QStringLiteral("format"), JsonFormat);
    object.insert(QStringLiteral("type"), QLatin1String(type));
    writeLine(
        escapedControls(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact))));
}

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QJsonObject portJson(const PortInfo& info)
{
    return {
        {QStringLiteral("name"), info.name},
        {QStringLiteral("description"), textOrNull(portDescription(info))},
        {QStringLiteral("vendor_id"), textOrNull(info.vendorId)},
        {QStringLiteral("product_id"), textOrNull(info.productId)},
        {QStringLiteral("serial_number"), textOrNull(info.serialNumber)},
    };
}

namespace {

QJsonObject fields(const QString& code, QJsonValue action, QJsonValue actionName, QJsonValue time)
{
    return {
        {QStringLiteral("code"), code},
        {QStringLiteral("action"), action},
        {QStringLiteral("action_name"), actionName},
        {QStringLiteral("time"), time},
    };
}

} // namespace

QJsonObject rowJson(const rc::OutputRow& row)
{
    // NoSelection stands for no choice and gives null; time is shown counting from 1, so index 0
    // is written as 1.
    const bool action = row.action != rc::NoSelection;
    const bool time = row.time != rc::NoSelection;
    return fields(QString::fromStdU32String(row.code),
                  action ? QJsonValue(row.action) : QJsonValue(),
                  action ? QJsonValue(actionWord(row.action)) : QJsonValue(),
                  time ? QJsonValue(row.time + 1) : QJsonValue());
}

QJsonObject storedJson(const rc::StoredOutput& stored)
{
    // A byte equal to the encoding of NoSelection is null; any other byte is written as its raw
    // value, and gets a name only when actionInList accepts it.
    const bool noAction = stored.action == rc::actionByte(rc::NoSelection);
    const bool noTime = stored.time == rc::timeByte(rc::NoSelection);
    return fields(QString::fromStdU32String(rc::storedCode(stored.codeHigh, stored.codeLow)),
                  noAction ? QJsonValue() : QJsonValue(stored.action),
                  rc::actionInList(stored.action) ? QJsonValue(actionWord(stored.action))
                                                  : QJsonValue(),
                  noTime ? QJsonValue() : QJsonValue(stored.time));
}
