// Hexadecimal text: digits and pairs to values, bytes to the text the logs and dumps show, and
// the code texts of the stored ("xxxx" and four digits) and full (eight digits) forms.
#include "HexText.h"

namespace rc {

int hexDigitValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    return 0;
}

int hexPairValue(char32_t high, char32_t low)
{
    return hexDigitValue(high) * 16 + hexDigitValue(low);
}

std::string byteText(std::uint8_t byte)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    // The high nibble picks the first digit and the low nibble the second: 0xA5 gives digits[10]
    // and digits[5], "A5".
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

std::string hexText(const Bytes& bytes)
{
    std::string text;
    for (char byte : bytes) {
        // The space goes before every byte but the first, so the text never starts or ends with
        // one.
        if (!text.empty())
            text += ' ';
        text += byteText(static_cast<std::uint8_t>(byte));
    }
    return text;
}

static bool isHexDigit(char32_t c)
{
    return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'F') || (c >= U'a' && c <= U'f');
}

static bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::optional<Bytes> parseHexText(const std::string& text)
{
    Bytes bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        // A pair is two hex digits followed by the end of the text or a blank. So "123" is
        // refused, because its third character is neither, and a lone digit at the end fails the i
        // + 1 bound.
        const bool pair = i + 1 < text.size() && isHexDigit(text[i]) && isHexDigit(text[i + 1]) &&
                          (i + 2 == text.size() || isBlank(text[i + 2]));
        if (!pair)
            return std::nullopt;
        bytes += static_cast<char>(hexPairValue(text[i], text[i + 1]));
        i += 2;
    }
    return bytes;
}

static void appendByte(CodeText& text, std::uint8_t byte)
{
    for (char c : byteText(byte))
        text.push_back(static_cast<char32_t>(c));
}

CodeText storedCode(std::uint8_t high, std::uint8_t low)
{
    CodeText text = U"xxxx";
    // High byte first: 0x12 and 0xAB give "xxxx12AB".
    appendByte(text, high);
    appendByte(text, low);
    return text;
}

CodeText fullCode(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4)
{
    CodeText text;
    for (std::uint8_t b : {b1, b2, b3, b4})
        appendByte(text, b);
    return text;
}

bool isSendableCode(const CodeText& text)
{
    if (text.size() != 8)
        return false;
    // The scan starts at index 4, so "xxxx" or any other four characters in front pass.
    for (std::size_t i = 4; i < 8; ++i) {
        if (!isHexDigit(text[i]))
            return false;
    }
    return true;
}

} // namespace rc
