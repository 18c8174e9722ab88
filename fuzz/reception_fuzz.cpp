// Arbitrary byte streams, cut into arbitrary pieces, through reception and frame building, with
// the focus moving between pieces. Checks on every input:
//  - a piece that completes exactly 49 bytes starting with 49 applies exactly that reply;
//  - a piece that completes exactly 5 bytes starting with 5 lands in the focused field only;
//  - nothing else changes a row;
//  - the write frame built afterwards has 49 bytes and starts with 0x32.
#include "Check.h"
#include "Frames.h"
#include "HexText.h"
#include "Reception.h"
#include "StartRows.h"

#include <cstdint>
#include <cstdlib>

using namespace rc;

namespace {

// The rows a reply must produce, computed from the frame layout alone.
rc::TableRows expectedAfterReply(const Bytes& reply)
{
    rc::TableRows rows = startRows();
    for (int n = 1; n <= OutputCount; ++n) {
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(reply[i]); };
        rows.table[n - 1].code = storedCode(byte(4 * n - 3), byte(4 * n - 2));
        rows.table[n - 1].action = byte(4 * n - 1) < 3 ? byte(4 * n - 1) : NoSelection;
        const int time = byte(4 * n) - 1;
        rows.table[n - 1].time = time >= 0 && time < 16 ? time : NoSelection;
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    rc::TableRows rows = startRows();
    Bytes accumulator;
    std::size_t i = 0;
    // Each step: one control byte (piece length in the low 6 bits, focus from the high bits and
    // the next byte), then the piece itself.
    while (i + 2 <= size) {
        const std::size_t length = data[i] & 0x3F;
        rows.focusedCode = data[i + 1] % 14; // 0 and 13 are "no code field"
        if (rows.focusedCode > 12)
            rows.focusedCode = 0;
        i += 2;
        const Bytes piece(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
        i += piece.size();

        const auto before = rows.table;
        const Bytes joined = accumulator + piece;
        const ReceiveResult result = receivePiece(accumulator, piece, rows);

        if (joined.size() == 49 && static_cast<std::uint8_t>(joined[0]) == 49) {
            RC_CHECK(result.replyApplied && accumulator.empty());
            RC_CHECK(rows.table == expectedAfterReply(joined).table);
        } else if (joined.size() == 5 && static_cast<std::uint8_t>(joined[0]) == 5) {
            RC_CHECK(result.noticeTaken && accumulator.empty());
            for (int n = 1; n <= OutputCount; ++n) {
                const bool focused = n == rows.focusedCode;
                RC_CHECK(rows.table[n - 1].code ==
                         (focused ? noticeCode(joined) : before[n - 1].code));
                RC_CHECK(rows.table[n - 1].action == before[n - 1].action);
                RC_CHECK(rows.table[n - 1].time == before[n - 1].time);
            }
        } else {
            RC_CHECK(!result.replyApplied && !result.noticeTaken);
            RC_CHECK(accumulator == joined);
            RC_CHECK(rows.table == before);
        }

        const Bytes frame = buildWriteFrame(rows);
        RC_CHECK(frame.size() == FrameLength && static_cast<std::uint8_t>(frame[0]) == 0x32);
    }
    return 0;
}
