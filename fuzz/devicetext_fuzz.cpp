// Arbitrary strings as a device reports them: through the cleaner, and as SetupAPI's values
// (UTF-16, lone surrogates and missing zeros included) through the value reader and the making
// of a port's description. Checks: a cleaned text holds no control, format or replacement
// character and no half of a surrogate pair, has single blanks between words, is at most 64
// characters and cleans to itself; the reader never reads past the value and gives its strings
// as the runs between its zeros; a description's IDs are four lowercase hexadecimal digits or
// nothing.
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
    RC_CHECK(text.size() <= 64 && text == text.simplified());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        RC_CHECK(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format &&
                 c != QChar::ReplacementCharacter);
        if (c.isHighSurrogate())
            RC_CHECK(i + 1 < text.size() && text[i + 1].isLowSurrogate());
        if (c.isLowSurrogate())
            RC_CHECK(i > 0 && text[i - 1].isHighSurrogate());
    }
    RC_CHECK(cleanDeviceText(text) == text);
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
        RC_CHECK(multi || strings.size() <= 1);
        // Each string is a run of the value without zeros, unit for unit, ended by a zero or
        // the value's end.
        std::size_t at = 0;
        for (const QString& s : strings) {
            RC_CHECK(!s.isEmpty() && at + std::size_t(s.size()) <= units);
            RC_CHECK(std::memcmp(s.utf16(), value.data() + at, std::size_t(s.size()) * 2) == 0);
            RC_CHECK(!s.contains(QChar(0)));
            at += std::size_t(s.size());
            RC_CHECK(at == units || value[at] == 0);
            ++at;
        }
    }

    const QStringList parts = wide.split(QChar(0));
    const PortInfo info = portInfoFromSetupApi(parts.value(0), parts.value(1), parts.mid(2, 3),
                                               parts.value(5), parts.value(6));
    RC_CHECK(isId(info.vendorId) && isId(info.productId));
    RC_CHECK(info.vendorId.isEmpty() == info.productId.isEmpty());
    for (const QString& text : {info.product, info.serialNumber, info.driver})
        checkClean(text);
    portDescription(info);
    portBrief(info);
    portDetails(info);
    return 0;
}
