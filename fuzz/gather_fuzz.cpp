// Arbitrary byte streams, cut into arbitrary pieces, through the console program's accumulator,
// which no request empties while it watches for codes. Checks on every piece:
//  - the accumulator never holds more than a reply;
//  - a piece that completes exactly 49 bytes starting with 49 hands back exactly that reply;
//  - one that completes exactly 5 bytes starting with 5 hands back that notice's code;
//  - otherwise nothing is handed back, and the bytes stay unless they grew past a reply.
#include "Check.h"
#include "Reception.h"

#include <cstdint>
#include <cstdlib>

using namespace rc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes accumulator;
    // Each step: one byte for the piece's length (up to 63), then the piece.
    for (std::size_t i = 0; i < size;) {
        const std::size_t length = data[i++] & 0x3F;
        const Bytes piece(reinterpret_cast<const char*>(data + i), std::min(length, size - i));
        i += piece.size();

        const Bytes joined = accumulator + piece;
        const Gathered gathered = gatherPiece(accumulator, piece);
        RC_CHECK(accumulator.size() <= FrameLength);
        if (joined.size() == FrameLength && std::uint8_t(joined[0]) == FrameLength) {
            RC_CHECK(gathered.reply == joined && !gathered.notice && accumulator.empty());
        } else if (joined.size() == NoticeLength && std::uint8_t(joined[0]) == NoticeLength) {
            RC_CHECK(!gathered.reply && gathered.notice == noticeCode(joined) &&
                     accumulator.empty());
        } else {
            RC_CHECK(!gathered.reply && !gathered.notice);
            RC_CHECK(accumulator == (joined.size() > FrameLength ? Bytes() : joined));
        }
    }
    return 0;
}
