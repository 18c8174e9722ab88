// Arbitrary code texts through the write check and the conversion. The input is read as UTF-32
// characters, four bytes each. Checks: the check accepts exactly the 8-character texts whose
// characters 5 to 8 are hexadecimal digits; every pair converts to 0..255; an accepted text
// contributes the two bytes that characters 5 to 8 spell.
#include "Check.h"
#include "Frames.h"
#include "HexText.h"
#include "StartRows.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>

using namespace rc;

namespace {

int digit(char32_t c)
{
    if (c < 0x80 && std::isxdigit(static_cast<int>(c))) {
        const char s[2] = {static_cast<char>(c), 0};
        return static_cast<int>(std::strtol(s, nullptr, 16));
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CodeText text;
    for (std::size_t i = 0; i + 4 <= size && text.size() < 16; i += 4) {
        char32_t c;
        std::memcpy(&c, data + i, 4);
        text.push_back(c);
    }

    bool expected = text.size() == 8;
    for (std::size_t i = 4; expected && i < 8; ++i)
        expected = digit(text[i]) >= 0;
    RC_CHECK(isSendableCode(text) == expected);

    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const int value = hexPairValue(text[i], text[i + 1]);
        RC_CHECK(value >= 0 && value <= 255);
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        RC_CHECK(value == std::max(hi, 0) * 16 + std::max(lo, 0));
    }

    rc::TableRows rows = startRows();
    rows.table[0].code = text;
    const Bytes frame = buildWriteFrame(rows);
    RC_CHECK(frame.size() == FrameLength);
    if (expected) {
        RC_CHECK(static_cast<std::uint8_t>(frame[1]) == digit(text[4]) * 16 + digit(text[5]));
        RC_CHECK(static_cast<std::uint8_t>(frame[2]) == digit(text[6]) * 16 + digit(text[7]));
    }
    return 0;
}
