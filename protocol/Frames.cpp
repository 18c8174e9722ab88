// The frames byte by byte: a settings reply and a code notice recognised and read into the rows,
// and the write frame computed from them.
#include "Frames.h"

#include "HexText.h"
#include "TableFile.h"

namespace rc {

static std::uint8_t at(const Bytes& bytes, std::size_t offset)
{
    return static_cast<std::uint8_t>(bytes[offset]);
}

bool isSettingsReply(const Bytes& bytes)
{
    // The first byte of a reply is its own length.
    return bytes.size() == FrameLength && at(bytes, 0) == FrameLength;
}

bool isCodeNotice(const Bytes& bytes)
{
    return bytes.size() == NoticeLength && at(bytes, 0) == NoticeLength;
}

Table tableOfReply(const Bytes& reply)
{
    Table table;
    for (int n = 1; n <= OutputCount; ++n) {
        OutputRow& row = table[static_cast<std::size_t>(n - 1)];
        row.code = storedCode(at(reply, codeHighOffset(n)), at(reply, codeLowOffset(n)));
        row.action = selectorIndex(at(reply, actionOffset(n)), ActionItemCount);
        // The byte becomes an int before the 1 is taken away, so a time byte of 0 gives -1, not
        // 255.
        row.time = selectorIndex(at(reply, timeOffset(n)) - 1, TimeItemCount);
    }
    return table;
}

void applySettingsReply(const Bytes& reply, RowAccess& rows)
{
    fillRows(rows, tableOfReply(reply));
}

CodeText noticeCode(const Bytes& notice)
{
    return fullCode(at(notice, 1), at(notice, 2), at(notice, 3), at(notice, 4));
}

int convertPair(const CodeText& pair)
{
    // A missing character is passed as U'\0'.
    return hexPairValue(pair.size() > 0 ? pair[0] : U'\0', pair.size() > 1 ? pair[1] : U'\0');
}

// Characters first and first+1 (counting from 1) of the code text, as much of them as exists.
static CodeText pairOf(const CodeText& text, std::size_t first)
{
    // Example: a 5-character text gives one character for first 5, and nothing for first 7, so
    // substr never starts past the end.
    return first <= text.size() ? text.substr(first - 1, 2) : CodeText();
}

std::uint8_t writeFrameByte(std::size_t offset, const RowAccess& rows, const PairConverter& convert)
{
    if (offset == 0)
        return WriteCommandByte;
    // Each output has four bytes after the command byte. Offsets 1 to 4 are output 1 and 45 to 48
    // are output 12. Offset 5 gives (5+3)/4 = 2 and 5 % 4 = 1, so it is output 2's first code
    // byte.
    const int n = static_cast<int>((offset + 3) / 4);
    switch (offset % 4) {
    case 1:
        // The mask keeps only the low 8 bits of whatever the converter returns.
        return static_cast<std::uint8_t>(convert(pairOf(rows.codeText(n), 5)) & 0xFF);
    case 2:
        return static_cast<std::uint8_t>(convert(pairOf(rows.codeText(n), 7)) & 0xFF);
    case 3:
        return actionByte(rows.actionIndex(n));
    default:
        return timeByte(rows.timeIndex(n));
    }
}

Bytes buildWriteFrame(const RowAccess& rows, const PairConverter& convert)
{
    Bytes frame;
    frame.reserve(FrameLength);
    // Offsets 0 to FrameLength-1 each add one byte, so the frame always has FrameLength bytes.
    for (std::size_t offset = 0; offset < FrameLength; ++offset)
        frame.push_back(static_cast<char>(writeFrameByte(offset, rows, convert)));
    return frame;
}

} // namespace rc
