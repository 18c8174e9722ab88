// A port's description in the forms the person sees (label, brief, tooltip), and SetupAPI's
// strings made into a PortInfo.
#include "PortInfo.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int LongestDeviceText = 64; // characters; a USB string descriptor holds up to 126

// Both IDs or neither: a vendor ID without a product ID yields nothing, so no half pair is shown.
QString ids(const PortInfo& info)
{
    if (info.vendorId.isEmpty() || info.productId.isEmpty())
        return QString();
    return info.vendorId + QLatin1Char(':') + info.productId;
}

// Example: "FTDI FT232R" with 0403:6001 and serial A50285BI gives "FTDI FT232R (0403:6001, №
// A50285BI)". With no text, the inside stands alone without brackets; with nothing inside, the
// text is returned unchanged.
QString withIds(const QString& text, const PortInfo& info, bool withSerial)
{
    QStringList inside;
    if (const QString both = ids(info); !both.isEmpty())
        inside << both;
    if (withSerial && !info.serialNumber.isEmpty())
        inside << QStringLiteral("№ ") + info.serialNumber;
    if (inside.isEmpty())
        return text;
    if (text.isEmpty())
        return inside.join(QStringLiteral(", "));
    return text + QStringLiteral(" (") + inside.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString names(const PortInfo& info)
{
    // With no product, the manufacturer alone, which may be empty too.
    if (info.product.isEmpty())
        return info.manufacturer;
    // A product string that names its maker already ("FTDI FT232R") is not preceded by it twice.
    if (info.product.startsWith(info.manufacturer, Qt::CaseInsensitive))
        return info.product;
    // An empty manufacturer is a prefix of any product, so the check above already returned the
    // product and no leading blank appears here.
    return info.manufacturer + QLatin1Char(' ') + info.product;
}

QString builtInText()
{
    return QCoreApplication::translate("PortInfo", "встроенный порт");
}

} // namespace

QString portDescription(const PortInfo& info)
{
    // A built-in port shows only that text, without IDs.
    if (info.builtIn)
        return builtInText();
    return withIds(names(info), info, true);
}

QString portBrief(const PortInfo& info)
{
    if (info.builtIn)
        return builtInText();
    QString model = info.product;
    // "CH340 serial converter" has a digit in its first word and becomes "CH340"; "USB Serial" has
    // none and stays whole.
    const QString first = model.section(QLatin1Char(' '), 0, 0);
    if (std::any_of(first.begin(), first.end(), [](QChar c) { return c.isDigit(); }))
        model = first;
    if (model.isEmpty())
        model = info.manufacturer;
    return withIds(model, info, false);
}

QString portDetails(const PortInfo& info)
{
    QStringList lines;
    if (const QString description = portDescription(info); !description.isEmpty())
        lines << description;
    if (!info.driver.isEmpty())
        lines << QCoreApplication::translate("PortInfo", "драйвер %1").arg(info.driver);
    return lines.join(QLatin1Char('\n'));
}

QString portLabel(const PortInfo& info)
{
    const QString description = portDescription(info);
    if (description.isEmpty())
        return info.name;
    return info.name + QStringLiteral(" — ") + description;
}

QString cleanDeviceText(const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate counts as a pair only when a low one follows inside the string; a lone
        // half goes to the blank branch below.
        const bool pair =
            c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t u = pair ? QChar::surrogateToUcs4(c, text[i + 1]) : c.unicode();
        // Format characters are invisible and turn or join the text around them: they go.
        if (QChar::category(u) == QChar::Other_Format) {
            // Skips the low half as well when the dropped format character is a pair.
            i += pair;
            continue;
        }
        if (pair) {
            clean += c;
            clean += text[++i];
        } else if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter ||
                   c.isSurrogate()) {
            clean += QLatin1Char(' ');
        } else {
            clean += c;
        }
    }
    // Collapses the blanks left by replaced characters and trims both ends.
    clean = clean.simplified();
    if (clean.size() > LongestDeviceText) {
        // Cutting at 63 leaves room for the ellipsis: a 70-unit text becomes its first 63 units,
        // trimmed, plus "…", 64 units at most.
        qsizetype cut = LongestDeviceText - 1;
        // If the last kept unit is a high surrogate, its low half would fall beyond the cut, so
        // both go.
        if (clean[cut - 1].isHighSurrogate())
            --cut; // a character beyond the first plane stays whole
        clean = clean.left(cut).trimmed() + QChar(0x2026);
    }
    return clean;
}

QStringList registryStrings(const char16_t* data, std::size_t units, bool multi)
{
    QStringList strings;
    // A zero at the start of a string ends the list, which is how an empty string closes
    // REG_MULTI_SZ; reaching units ends it too, keeping a last string cut short at the value's
    // end.
    for (std::size_t at = 0; at < units && data[at] != 0;) {
        std::size_t end = at;
        while (end < units && data[end] != 0)
            ++end;
        // Unit for unit: a conversion from UTF-16 would take a leading U+FEFF or U+FFFE for a
        // byte-order mark and drop it or swap every byte after it.
        strings << QString(reinterpret_cast<const QChar*>(data + at),
                           static_cast<qsizetype>(end - at));
        // REG_SZ: only the first string is taken.
        if (!multi)
            break;
        at = end + 1;
    }
    return strings;
}

PortInfo portInfoFromSetupApi(const QString& name, const QString& friendlyName,
                              const QStringList& hardwareIds, const QString& instanceId,
                              const QString& service)
{
    PortInfo info;
    info.name = name;
    info.driver = cleanDeviceText(service);
    // The instance ID is searched along with the hardware IDs, for both the built-in mark and the
    // VID and PID.
    const QStringList ids = hardwareIds + QStringList{instanceId};
    for (const QString& id : ids) {
        const QString upper = id.toUpper();
        // toUpper makes the match case-insensitive; any ID with PNP0500 or PNP0501 marks the port
        // built in, and it returns without IDs, product or serial number.
        if (upper.contains(QLatin1String("PNP0500")) || upper.contains(QLatin1String("PNP0501")))
            info.builtIn = true;
    }
    if (info.builtIn)
        return info;

    static const QRegularExpression vid(QStringLiteral("VID_([0-9A-F]{4})"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pid(QStringLiteral("PID_([0-9A-F]{4})"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The first ID carrying both VID_ and PID_ gives them, lowercased as PortInfo requires:
    // "USB\VID_0403&PID_6001" gives 0403 and 6001.
    for (const QString& id : ids) {
        const QRegularExpressionMatch v = vid.match(id);
        const QRegularExpressionMatch p = pid.match(id);
        if (v.hasMatch() && p.hasMatch()) {
            info.vendorId = v.captured(1).toLower();
            info.productId = p.captured(1).toLower();
            break;
        }
    }
    static const QRegularExpression portSuffix(QStringLiteral("\\s*\\((COM|LPT)\\d+\\)\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    // "USB Serial Port (COM3)" becomes "USB Serial Port"; only a suffix at the end is removed.
    info.product = cleanDeviceText(QString(friendlyName).remove(portSuffix));
    // USB\VID_0403&PID_6001\A50285BI: the device's own serial number. Windows makes up an
    // instance of its own ("6&2c4a1f&0&2", with "&") for a device without one.
    const QStringList parts = instanceId.split(QLatin1Char('\\'));
    // Only an instance ID of exactly three parts starting with USB carries a serial number.
    if (parts.size() == 3 && parts[0].compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 &&
        !parts[2].contains(QLatin1Char('&')))
        info.serialNumber = cleanDeviceText(parts[2]);
    return info;
}
