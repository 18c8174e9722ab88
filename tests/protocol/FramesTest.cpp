/*
 * Checks the 49-byte frames exchanged with the device. The write frame is built from rows: command
 * 0x32, then four bytes per output. Those are two code bytes from characters five to eight of the
 * code text, an action byte and a time byte. The settings reply (command 0x31, same layout) is
 * applied to rows or decoded to a table, and the five-byte code notice is read as a full code.
 * Replies from patternedReply stay inside the selector lists, so only the out-of-range test pushes
 * bytes outside them.
 */
#include "Frames.h"
#include "HexText.h"
#include "StartRows.h"

#include <gtest/gtest.h>

using namespace rc;

namespace {

// The window's start values give FF FF for the code characters "FFFF", 00 for action index 0 and
// 01 for time index 0, since a time byte is its index plus one.
Bytes startValueFrame()
{
    Bytes frame(1, '\x32');
    // The explicit length of 4 is needed: without it the literal would stop at its 00 byte and
    // each output would add two bytes instead of four.
    for (int n = 0; n < OutputCount; ++n)
        frame += std::string("\xFF\xFF\x00\x01", 4);
    return frame;
}

// A settings reply whose output n carries code (n, 0x10+n), action n % 3 and time n.
Bytes patternedReply()
{
    // Time byte n decodes to index n - 1 and action n % 3 stays within 0 to 2, so every byte here
    // lies inside the lists and the reply writes back unchanged.
    Bytes reply(1, '\x31');
    for (int n = 1; n <= OutputCount; ++n) {
        reply.push_back(static_cast<char>(n));
        reply.push_back(static_cast<char>(0x10 + n));
        reply.push_back(static_cast<char>(n % 3));
        reply.push_back(static_cast<char>(n));
    }
    return reply;
}

} // namespace

TEST(WriteFrame, StartValuesGiveFFFF0001TwelveTimes)
{
    rc::TableRows rows = startRows();
    EXPECT_EQ(buildWriteFrame(rows), startValueFrame());
}

TEST(WriteFrame, CodeBytesComeFromCharactersFiveToEight)
{
    rc::TableRows rows = startRows();
    rows.table[0].code = U"xxxx12AB";
    rows.table[1].code = U"12AB00FF";
    rows.table[2].code = U"000012AB";
    rows.table[3].code = U"xxxx1a2b"; // lowercase counts
    const Bytes frame = buildWriteFrame(rows);
    ASSERT_EQ(frame.size(), FrameLength);
    // Output n starts at offset 1 + 4(n - 1), so 1, 5, 9 and 13 for the first four; from
    // "12AB00FF" only "00FF" is sent.
    EXPECT_EQ(frame.substr(1, 2), "\x12\xAB");
    EXPECT_EQ(frame.substr(5, 2), std::string("\x00\xFF", 2));
    EXPECT_EQ(frame.substr(9, 2), "\x12\xAB");
    EXPECT_EQ(frame.substr(13, 2), "\x1A\x2B");
}

TEST(WriteFrame, NoSelectionSendsFFForActionAndZeroForTime)
{
    rc::TableRows rows = startRows();
    rows.table[4] = {U"FFFFFFFF", NoSelection, NoSelection};
    const Bytes frame = buildWriteFrame(rows);
    EXPECT_EQ(static_cast<unsigned char>(frame[actionOffset(5)]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(frame[timeOffset(5)]), 0x00);
}

TEST(WriteFrame, EachPairIsFetchedAfreshAndGoesThroughTheConverter)
{
    rc::TableRows rows = startRows();
    std::vector<CodeText> pairs;
    // The converter is called for both code pairs of every output, 24 calls in all; the first pair
    // is "FF" from the start code, and its 0x1234 lands in frame[1] as 0x34.
    const Bytes frame = buildWriteFrame(rows, [&](const CodeText& pair) {
        pairs.push_back(pair);
        return 0x1234; // only the low byte is taken
    });
    ASSERT_EQ(pairs.size(), 2u * OutputCount);
    EXPECT_EQ(pairs.front(), U"FF");
    EXPECT_EQ(static_cast<unsigned char>(frame[1]), 0x34);
}

TEST(WriteFrame, ShortCodeTextGivesZeroBytesInsteadOfReadingPastTheEnd)
{
    rc::TableRows rows = startRows();
    rows.table[0].code = U"xxxx1";
    const Bytes frame = buildWriteFrame(rows);
    // With five characters the pairs are "1" plus a missing character, giving 0x10, and two
    // missing ones, giving 0x00, so a missing character counts as 0.
    EXPECT_EQ(frame.substr(1, 2), std::string("\x10\x00", 2));
}

TEST(SettingsReply, AppliesCodeActionAndTimeToEveryRow)
{
    rc::TableRows rows = startRows();
    applySettingsReply(patternedReply(), rows);
    for (int n = 1; n <= OutputCount; ++n) {
        SCOPED_TRACE(n);
        // storedCode puts "xxxx" before the two bytes in hex; time byte n decodes to index n - 1.
        EXPECT_EQ(rows.codeText(n), storedCode(n, 0x10 + n));
        EXPECT_EQ(rows.actionIndex(n), n % 3);
        EXPECT_EQ(rows.timeIndex(n), n - 1);
    }
}

TEST(SettingsReply, FirstOutputExample)
{
    rc::TableRows rows = startRows();
    Bytes reply = patternedReply();
    // Output 1 becomes code bytes 12 AB, action 2 and time byte 0x10 = 16, which decodes to time
    // index 15.
    reply.replace(1, 4, "\x12\xAB\x02\x10");
    applySettingsReply(reply, rows);
    EXPECT_EQ(rows.table[0], (OutputRow{U"xxxx12AB", 2, 15}));
}

TEST(SettingsReply, OutOfRangeBytesLeaveNoSelectionAndWriteBackAsFFAndZero)
{
    struct Case
    {
        std::uint8_t action, time;
        int actionIndex, timeIndex;
        std::uint8_t actionBack, timeBack;
    };
    // Time byte b gives index b - 1 only for 1 to 16, so 0 and 17 leave no selection; action byte
    // 3 lies past the three actions. No selection writes back as FF for action and 00 for time.
    const Case cases[] = {
        {3, 1, NoSelection, 0, 0xFF, 0x01},
        {0, 0, 0, NoSelection, 0x00, 0x00},
        {0, 17, 0, NoSelection, 0x00, 0x00},
        {0xFF, 0xFF, NoSelection, NoSelection, 0xFF, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << int(c.action) << " time " << int(c.time));
        rc::TableRows rows = startRows();
        Bytes reply = patternedReply();
        reply[actionOffset(7)] = static_cast<char>(c.action);
        reply[timeOffset(7)] = static_cast<char>(c.time);
        applySettingsReply(reply, rows);
        EXPECT_EQ(rows.actionIndex(7), c.actionIndex);
        EXPECT_EQ(rows.timeIndex(7), c.timeIndex);
        // The decoded table itself holds no index outside the lists, for the console program's
        // table file and JSON, which take it without rows' setters in between.
        const OutputRow decoded = tableOfReply(reply)[6];
        EXPECT_EQ(decoded.action, c.actionIndex);
        EXPECT_EQ(decoded.time, c.timeIndex);
        const Bytes back = buildWriteFrame(rows);
        EXPECT_EQ(static_cast<std::uint8_t>(back[actionOffset(7)]), c.actionBack);
        EXPECT_EQ(static_cast<std::uint8_t>(back[timeOffset(7)]), c.timeBack);
    }
}

TEST(SettingsReply, InRangeReplyWritesBackUnchangedAfterTheCommandByte)
{
    rc::TableRows rows = startRows();
    const Bytes reply = patternedReply();
    applySettingsReply(reply, rows);
    const Bytes back = buildWriteFrame(rows);
    // Only the command byte differs: the write frame has 0x32 where the reply has 0x31.
    EXPECT_EQ(back.substr(1), reply.substr(1));
}

TEST(FrameRecognition, ExactLengthAndFirstByte)
{
    // Recognition judges the whole buffer, so one byte more or less, or a wrong first byte,
    // refuses it.
    EXPECT_TRUE(isSettingsReply(patternedReply()));
    EXPECT_FALSE(isSettingsReply(patternedReply() + '\x00'));
    EXPECT_FALSE(isSettingsReply(patternedReply().substr(0, 48)));
    Bytes wrongFirst = patternedReply();
    wrongFirst[0] = '\x32';
    EXPECT_FALSE(isSettingsReply(wrongFirst));

    EXPECT_TRUE(isCodeNotice(std::string("\x05\x00\x00\x00\x07", 5)));
    EXPECT_FALSE(isCodeNotice(std::string("\x05\x00\x00\x00\x07\x00", 6)));
    EXPECT_FALSE(isCodeNotice(std::string("\x31\x00\x00\x00\x07", 5)));
}

TEST(CodeNotice, FullFormOfTheFourBytes)
{
    // The four bytes after 0x05 become eight uppercase hex digits, with no "xxxx" in front.
    EXPECT_EQ(noticeCode(std::string("\x05\x00\x00\x00\x07", 5)), U"00000007");
    EXPECT_EQ(noticeCode(std::string("\x05\x12\xAB\x00\xFF", 5)), U"12AB00FF");
}
