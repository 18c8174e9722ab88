// The four frames exchanged with the receiver, and their mapping to the twelve rows.
#pragma once

#include "HexText.h"
#include "OutputRow.h"

#include <cstdint>
#include <functional>
#include <string>

namespace rc {

constexpr std::uint8_t ReadRequestByte = 0x31;  // "1": send me your settings
constexpr std::uint8_t WriteCommandByte = 0x32; // "2": store the settings that follow
constexpr std::size_t FrameLength = 49;         // write frame and settings reply
constexpr std::size_t NoticeLength = 5;         // code notice

// Offsets of output n's four bytes in a write frame or settings reply.
constexpr std::size_t codeHighOffset(int n)
{
    return 4 * n - 3;
}
constexpr std::size_t codeLowOffset(int n)
{
    return 4 * n - 2;
}
constexpr std::size_t actionOffset(int n)
{
    return 4 * n - 1;
}
constexpr std::size_t timeOffset(int n)
{
    return 4 * n;
}

// Exactly 49 bytes whose first byte is 49.
bool isSettingsReply(const Bytes& bytes);
// Exactly 5 bytes whose first byte is 5.
bool isCodeNotice(const Bytes& bytes);

// The twelve outputs of a settings reply (isSettingsReply must hold) as a read shows them: the
// code text, and an action or time byte that names no item of its list as nothing selected.
Table tableOfReply(const Bytes& reply);
// Writes a settings reply into rows 1 to 12, code, action, time for each output in turn.
void applySettingsReply(const Bytes& reply, RowAccess& rows);

// Full-form code text of a code notice: bytes 1 to 4 as hexadecimal, joined.
CodeText noticeCode(const Bytes& notice);

// Turns a two-character text into 0 to 255. The window routes this through its own
// HexPair/HexValue conversion; everything else uses the plain one.
using PairConverter = std::function<int(const CodeText& pair)>;
int convertPair(const CodeText& pair);

// One byte of the write frame, computed from the rows at the moment it is asked for: the code
// text is fetched afresh for each of its two pairs.
std::uint8_t writeFrameByte(std::size_t offset, const RowAccess& rows,
                            const PairConverter& convert = convertPair);

// The whole 49-byte write frame.
Bytes buildWriteFrame(const RowAccess& rows, const PairConverter& convert = convertPair);

} // namespace rc
