/*
 * Checks receivePiece, which adds each piece to a buffer and acts only when the whole buffer is
 * exactly a settings reply or a code notice. A reply is applied to the rows, or under
 * ReplyUse::Hold handed back with the rows left alone; a notice goes into the focused code field.
 * A recognised frame empties the buffer, and anything else stays and grows. The last test covers
 * gatherPiece, whose buffer never stays longer than a reply.
 */
#include "Reception.h"
#include "HexText.h"
#include "StartRows.h"

#include <gtest/gtest.h>

using namespace rc;

namespace {

Bytes bytes(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// A settings reply giving output n the code (0x20+n, n), action 1 and time 16.
Bytes reply()
{
    // Output n gets code bytes 0x20+n and n, so output 1 stores "xxxx2101" and output 12
    // "xxxx2C0C"; time byte 16 decodes to index 15.
    Bytes r(1, '\x31');
    for (int n = 1; n <= OutputCount; ++n)
        r += bytes({0x20 + n, n, 1, 16});
    return r;
}

const Bytes notice = bytes({0x05, 0x12, 0xAB, 0x00, 0xFF});

class Reception : public ::testing::Test
{
protected:
    rc::TableRows rows = startRows();
    const rc::TableRows untouched = startRows();
    Bytes buffer;

    ReceiveResult feed(const Bytes& piece) { return receivePiece(buffer, piece, rows); }
    bool rowsUntouched() const { return rows.table == untouched.table; }
};

} // namespace

TEST_F(Reception, ReplyInThreePiecesIsAppliedOnTheThird)
{
    const Bytes r = reply();
    // 20 + 20 + 9 = 49, and the rows keep their start values until the frame's last byte is in.
    EXPECT_FALSE(feed(r.substr(0, 20)).replyApplied);
    EXPECT_FALSE(feed(r.substr(20, 20)).replyApplied);
    EXPECT_TRUE(rowsUntouched());
    EXPECT_TRUE(feed(r.substr(40, 9)).replyApplied);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(rows.table[11], (OutputRow{storedCode(0x2C, 12), 1, 15}));
}

TEST_F(Reception, ReplySplitAtEveryOffsetIsAppliedOnce)
{
    const Bytes r = reply();
    // Each cut from 1 to 48 gives an unfinished first piece and a second piece that completes the
    // frame exactly.
    for (std::size_t cut = 1; cut < r.size(); ++cut) {
        SCOPED_TRACE(cut);
        rows = startRows();
        EXPECT_FALSE(feed(r.substr(0, cut)).replyApplied);
        EXPECT_TRUE(feed(r.substr(cut)).replyApplied);
        EXPECT_TRUE(buffer.empty());
        EXPECT_EQ(rows.table[0].code, U"xxxx2101");
    }
}

TEST_F(Reception, OverlongAccumulationIsNeverAppliedAndKeepsGrowing)
{
    const Bytes r = reply();
    // 48 reply bytes plus 2 more make 50, never exactly a frame. Since receivePiece keeps whatever
    // it does not recognise, the whole frames fed later sit behind them unseen: 50 + 49 + 5 = 104.
    feed(r.substr(0, 48));
    feed(bytes({0x10, 0x05})); // the last byte belongs to something else
    EXPECT_EQ(buffer.size(), 50u);
    feed(r);
    feed(notice);
    EXPECT_EQ(buffer.size(), 50u + 49u + 5u);
    EXPECT_TRUE(rowsUntouched());
}

TEST_F(Reception, NoticeGoesIntoTheFocusedCodeFieldOnly)
{
    rows.focusedCode = 3;
    const auto result = feed(notice);
    EXPECT_TRUE(result.noticeTaken);
    // The noticed output is the focused field's number, 3, which is table index 2.
    EXPECT_EQ(result.noticeOutput, 3);
    EXPECT_EQ(result.noticeText, U"12AB00FF");
    EXPECT_EQ(rows.table[2].code, U"12AB00FF");
    for (int n : {1, 2, 4, 12})
        EXPECT_EQ(rows.codeText(n), U"FFFFFFFF");
    EXPECT_TRUE(buffer.empty());
}

TEST_F(Reception, NoticeWithoutAFocusedCodeFieldChangesNothingButIsConsumed)
{
    rows.focusedCode = 0; // a selector, the window, a message box
    const auto result = feed(notice);
    EXPECT_TRUE(result.noticeTaken);
    EXPECT_EQ(result.noticeOutput, 0);
    EXPECT_TRUE(rowsUntouched());
    EXPECT_TRUE(buffer.empty());
}

TEST_F(Reception, NoticeInPiecesIsAssembled)
{
    rows.focusedCode = 12;
    feed(notice.substr(0, 2));
    EXPECT_EQ(rows.table[11].code, U"FFFFFFFF");
    feed(notice.substr(2));
    EXPECT_EQ(rows.table[11].code, U"12AB00FF");
}

TEST_F(Reception, OnlyExactFramesAreRecognised)
{
    rows.focusedCode = 1;
    struct Case
    {
        const char* what;
        Bytes piece;
    };
    const Case cases[] = {
        {"first 5 bytes of a reply", reply().substr(0, 5)},
        {"notice followed by more bytes", notice + '\x00'},
        {"5 bytes starting with another byte", bytes({0x06, 0x12, 0xAB, 0x00, 0xFF})},
        {"49 bytes starting with another byte", Bytes(49, '\x32')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer is cleared for each case so that each piece is judged alone; an unrecognised
        // piece is kept byte for byte.
        buffer.clear();
        const auto result = feed(c.piece);
        EXPECT_FALSE(result.noticeTaken);
        EXPECT_FALSE(result.replyApplied);
        EXPECT_EQ(buffer, c.piece);
        EXPECT_TRUE(rowsUntouched());
    }
}

TEST_F(Reception, ZeroBytesAreKept)
{
    rows.focusedCode = 2;
    // 05 00 followed by 00 00 07 assemble to the notice 05 00 00 00 07, which reads as "00000007".
    feed(bytes({0x05, 0x00}));
    EXPECT_EQ(buffer.size(), 2u);
    feed(bytes({0x00, 0x00, 0x07}));
    EXPECT_EQ(rows.table[1].code, U"00000007");
}

TEST_F(Reception, ReplyThenNoticeInSeparatePiecesBothApply)
{
    rows.focusedCode = 5;
    EXPECT_TRUE(feed(reply()).replyApplied);
    EXPECT_TRUE(feed(notice).noticeTaken);
    // The notice overwrites output 5's code from the reply, while output 6 keeps the reply's
    // "xxxx2606".
    EXPECT_EQ(rows.table[4].code, U"12AB00FF");
    EXPECT_EQ(rows.table[5].code, U"xxxx2606");
}

TEST_F(Reception, AHeldReplyIsHandedBackAndLeavesTheRowsAlone)
{
    rows.focusedCode = 4;
    const Bytes r = reply();
    // Under Hold a complete reply is returned in result.reply and the buffer is emptied, but the
    // rows are not written.
    EXPECT_FALSE(receivePiece(buffer, r.substr(0, 30), rows, ReplyUse::Hold).replyHeld);
    const ReceiveResult result = receivePiece(buffer, r.substr(30), rows, ReplyUse::Hold);
    EXPECT_TRUE(result.replyHeld);
    EXPECT_FALSE(result.replyApplied);
    EXPECT_EQ(result.reply, r);
    EXPECT_TRUE(buffer.empty());
    EXPECT_TRUE(rowsUntouched());
    // Code notices are taken as ever.
    EXPECT_TRUE(receivePiece(buffer, notice, rows, ReplyUse::Hold).noticeTaken);
    EXPECT_EQ(rows.table[3].code, U"12AB00FF");
}

// The console's accumulator, which no request empties while it watches for codes.
TEST(Gathering, AFloodThatFormsNoFrameIsDroppedOnceLongerThanAReply)
{
    Bytes buffer;
    for (int i = 0; i < 10000; ++i) {
        // Pieces of 1 to 7 bytes of 0xAA never form a frame, and after each call the buffer holds
        // at most a reply's length.
        const Gathered gathered = gatherPiece(buffer, Bytes(1 + i % 7, '\xAA'));
        EXPECT_FALSE(gathered.reply || gathered.notice);
        ASSERT_LE(buffer.size(), FrameLength);
    }
    // Fifty stray bytes, then a code at once: no silence is needed for it to count.
    buffer.clear();
    // The 50 stray bytes exceed a reply's length and are not kept, so the notice that follows
    // forms a whole frame on its own.
    EXPECT_FALSE(gatherPiece(buffer, Bytes(50, '\xAA')).notice);
    EXPECT_EQ(gatherPiece(buffer, notice).notice, CodeText(U"12AB00FF"));
    // Exactly a reply is still one, in pieces as whole.
    EXPECT_FALSE(gatherPiece(buffer, reply().substr(0, 20)).reply);
    EXPECT_EQ(gatherPiece(buffer, reply().substr(20)).reply, reply());
    EXPECT_TRUE(buffer.empty());
}
