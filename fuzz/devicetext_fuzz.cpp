// Arbitrary strings as a device reports them: through the cleaner, and as SetupAPI's values
// (UTF-16, lone surrogates and missing zeros included) through the value reader and the making
// of a port's description. Checks: a cleaned text holds no control, format or replacement
// character and no half of a surrogate pair, has single blanks between words, is at most 64
// characters and cleans to itself; the reader never reads past the value and gives its strings
// as they stand; a description's IDs are four lowercase hexadecimal digits or nothing.
#include "Check.h"
#include "PortInfo.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void checkClean(const QString& text)
{
    check(text.size() <= 64 && text == text.simplified());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        check(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
              c != QChar::ReplacementCharacter);
        if (c.isHighSurrogate())
            check(i + 1 < text.size() && text[i + 1].isLowSurrogate());
        if (c.isLowSurrogate())
            check(i > 0 && text[i - 1].isHighSurrogate());
    }
    check(cleanDeviceText(text) == text);
}

bool isId(const QString& id)
{
    static const QRegularExpression form(QStringLiteral("^([0-9a-f]{4})?$"));
    return form.match(id).hasMatch();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The value exactly as long as the input, on the heap, so that a read past it is caught.
    const std::size_t units = size / 2;
    std::vector<char16_t> value(units);
    if (units)
        std::memcpy(value.data(), data, units * 2);

    checkClean(
        cleanDeviceText(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))));
    const QString wide = QString::fromUtf16(value.data(), qsizetype(units));
    checkClean(cleanDeviceText(wide));

    for (const bool multi : {false, true}) {
        const QStringList strings = registryStrings(value.data(), units, multi);
        check(multi || strings.size() <= 1);
        const QString joined = strings.join(QChar(0));
        check(std::size_t(joined.size()) <= units);
        check(joined.isEmpty() ||
              std::memcmp(joined.utf16(), value.data(), std::size_t(joined.size()) * 2) == 0);
        for (const QString& s : strings)
            check(!s.isEmpty() && !s.contains(QChar(0)));
    }

    const QStringList parts = wide.split(QChar(0));
    const PortInfo info = portInfoFromSetupApi(parts.value(0), parts.value(1), parts.mid(2, 3),
                                               parts.value(5), parts.value(6));
    check(isId(info.vendorId) && isId(info.productId));
    check(info.vendorId.isEmpty() == info.productId.isEmpty());
    for (const QString& text : {info.product, info.serialNumber, info.driver})
        checkClean(text);
    portDescription(info);
    portBrief(info);
    portDetails(info);
    return 0;
}
