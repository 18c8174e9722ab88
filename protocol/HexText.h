// Conversions between code texts and bytes, and the hex text of bytes for logs and files.
#pragma once

#include "OutputRow.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rc {

// Byte texts: any byte value, 0x00 included; the length is the byte count.
using Bytes = std::string;

// Value of one hexadecimal digit in either case; any other character is worth 0.
int hexDigitValue(char32_t c);

// Two characters to a byte, 0 to 255: first digit times 16 plus second digit.
int hexPairValue(char32_t high, char32_t low);

// Two uppercase hexadecimal digits, zero-padded: 0x0A gives "0A".
std::string byteText(std::uint8_t byte);

// Bytes as uppercase hex pairs separated by single spaces: "31 A1 11"; no bytes give "".
std::string hexText(const Bytes& bytes);

// Reads hex pairs in either case, separated by blanks: " 05 12\tab " gives 05 12 AB. Nothing
// when anything else is in the text.
std::optional<Bytes> parseHexText(const std::string& text);

// Stored form of a code as the receiver keeps it: "xxxx" plus its two bytes.
CodeText storedCode(std::uint8_t high, std::uint8_t low);

// Full form of a code from four bytes, first byte first.
CodeText fullCode(std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4);

// Action byte of a row: low 8 bits of the index, so none gives 0xFF.
constexpr std::uint8_t actionByte(int actionIndex)
{
    return static_cast<std::uint8_t>(actionIndex & 0xFF);
}

// Time byte of a row: low 8 bits of the index plus one, so none gives 0x00.
constexpr std::uint8_t timeByte(int timeIndex)
{
    return static_cast<std::uint8_t>((timeIndex + 1) & 0xFF);
}

// Only characters 5 to 8 of a code text are sent, so a text is sendable when it is exactly
// 8 characters long and those four are hexadecimal digits; characters 1 to 4 are not examined.
bool isSendableCode(const CodeText& text);

} // namespace rc
