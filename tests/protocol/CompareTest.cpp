/*
 * Checks the comparison between the table and a receiver's reply. Each test starts from twelve
 * rows and a reply that agree, then changes output 3 (index 2) or another output. It feeds both to
 * compareWithReply and reads the per-output flags, the stored bytes, and the 1-based list from
 * differingOutputs. The last test feeds one output's comparison to receiverValueShown and
 * takeReceiverValue. It checks which fields a TableRows copy takes from the receiver and how byte
 * values map to row values.
 */
#include "Compare.h"
#include "TableRows.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rc;

namespace {

// Every output at code 12AB, "Включение", time 1, in the rows and in the receiver.
Table sameRows()
{
    Table rows;
    // Row action 0 matches stored byte 0x00, and row time 0 matches stored byte 0x01; the time
    // byte is the row index plus one.
    rows.fill({U"xxxx12AB", 0, 0});
    return rows;
}

Bytes sameReply()
{
    // One frame-length byte, then four bytes per output: code high, code low, action, time.
    Bytes reply(1, static_cast<char>(FrameLength));
    for (int n = 1; n <= OutputCount; ++n)
        reply += std::string("\x12\xAB\x00\x01", 4);
    return reply;
}

struct Case
{
    const char* name;
    std::function<void(OutputRow& row, Bytes& reply)> change; // output 3's row and the reply
    // The expected flags for output 3: code, action and time differing, and the code text refused.
    bool code, action, time, refused;
};

void setStored(Bytes& reply, std::size_t offset, int value)
{
    // The cast lets values up to 0xFF be stored in a char.
    reply[offset] = static_cast<char>(value);
}

} // namespace

TEST(Compare, OutputByOutputAsTheWriteWouldSendIt)
{
    // Comparison goes by the bytes the write would send. Hex case and the first four characters
    // don't count, NoSelection matches 0xFF for action and 0x00 for time, and a stored value
    // outside the list always differs.
    const Case cases[] = {
        {"equal", [](OutputRow&, Bytes&) {}, false, false, false, false},
        {"code differs", [](OutputRow& row, Bytes&) { row.code = U"xxxx12AC"; }, true, false, false,
         false},
        {"hex case only", [](OutputRow& row, Bytes&) { row.code = U"xxxx12ab"; }, false, false,
         false, false},
        {"full form, other first four", [](OutputRow& row, Bytes&) { row.code = U"000012AB"; },
         false, false, false, false},
        {"action none against FF",
         [](OutputRow& row, Bytes& reply) {
             row.action = NoSelection;
             setStored(reply, actionOffset(3), 0xFF);
         },
         false, false, false, false},
        {"time none against 00",
         [](OutputRow& row, Bytes& reply) {
             row.time = NoSelection;
             setStored(reply, timeOffset(3), 0x00);
         },
         false, false, false, false},
        {"time differs", [](OutputRow& row, Bytes&) { row.time = 15; }, false, false, true, false},
        {"action differs", [](OutputRow& row, Bytes&) { row.action = 2; }, false, true, false,
         false},
        {"stored action outside the list",
         [](OutputRow&, Bytes& reply) { setStored(reply, actionOffset(3), 3); }, false, true, false,
         false},
        {"stored time outside the list, row none",
         [](OutputRow& row, Bytes& reply) {
             row.time = NoSelection;
             setStored(reply, timeOffset(3), 17);
         },
         false, false, true, false},
        // "G" is worth 0 to the conversion, so the bytes alone would agree: the write refuses
        // the text all the same.
        {"refused code whose bytes would agree",
         [](OutputRow& row, Bytes& reply) {
             // Both flags are set although the converted bytes 0x00 0x00 equal the stored ones.
             row.code = U"xxxxGG00";
             setStored(reply, codeHighOffset(3), 0x00);
             setStored(reply, codeLowOffset(3), 0x00);
         },
         true, false, false, true},
        {"code text too short", [](OutputRow& row, Bytes&) { row.code = U"xxxx12A"; }, true, false,
         false, true},
        {"empty code text", [](OutputRow& row, Bytes&) { row.code.clear(); }, true, false, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table rows = sameRows();
        Bytes reply = sameReply();
        // rows[2] is output 3.
        c.change(rows[2], reply);
        const Comparison comparison = compareWithReply(rows, reply);
        const OutputComparison& third = comparison[2];
        EXPECT_EQ(third.output, 3);
        EXPECT_EQ(third.codeDiffers, c.code);
        EXPECT_EQ(third.actionDiffers, c.action);
        EXPECT_EQ(third.timeDiffers, c.time);
        EXPECT_EQ(third.codeRefused, c.refused);
        const bool differs = c.code || c.action || c.time;
        // A refused code also counts as differing, since every refused case expects code true.
        EXPECT_EQ(differingOutputs(comparison), differs ? std::vector<int>{3} : std::vector<int>{});
    }
}

TEST(Compare, ReportsWhatTheReceiverHoldsAndEveryDifferingOutputInOrder)
{
    Table rows = sameRows();
    Bytes reply = sameReply();
    // Changes output 12 in the rows and output 7 in the reply, and expects both outputs in
    // ascending order.
    rows[11].code = U"xxxx12AC";
    setStored(reply, actionOffset(7), 0x80);
    const Comparison comparison = compareWithReply(rows, reply);
    EXPECT_EQ(differingOutputs(comparison), (std::vector<int>{7, 12}));
    const StoredOutput seventh = comparison[6].stored;
    EXPECT_EQ(seventh.codeHigh, 0x12);
    EXPECT_EQ(seventh.codeLow, 0xAB);
    EXPECT_EQ(seventh.action, 0x80);
    EXPECT_EQ(seventh.time, 1);
    // 0x80 is outside the action list, while time byte 1 is inside its list.
    EXPECT_FALSE(actionInList(seventh.action));
    EXPECT_TRUE(timeInList(seventh.time));
}

// A field takes the receiver's value as a read would set it, and only where the row can hold it;
// the row's other fields stay as they were.
TEST(Compare, AFieldTakesTheReceiversValueWhereTheRowCanHoldIt)
{
    Table start = sameRows();
    // "12AB" is too short, so the write refuses it, and the stored bytes A6 66 differ from it.
    start[2] = {U"12AB", 1, 4}; // a code the write refuses
    Bytes reply = sameReply();
    reply[codeHighOffset(3)] = '\xA6';
    reply[codeLowOffset(3)] = '\x66';
    struct Case
    {
        const char* name;
        RowField field;
        int byte; // the reply's action or time byte of output 3; -1 to leave it
        bool taken;
        OutputRow row; // output 3's row afterwards
    };
    // Worked mapping: time byte 16 becomes row time 15, byte 0 becomes NoSelection, and action
    // byte 0xFF becomes NoSelection. Bytes 7 and 17 are outside their lists, so the value is not
    // taken and the row stays as it was. A taken code gets the "xxxx" prefix.
    const Case cases[] = {
        {"code", RowField::Code, -1, true, {U"xxxxA666", 1, 4}},
        {"action", RowField::Action, 2, true, {U"12AB", 2, 4}},
        {"no action", RowField::Action, 0xFF, true, {U"12AB", NoSelection, 4}},
        {"action outside", RowField::Action, 7, false, {U"12AB", 1, 4}},
        {"time", RowField::Time, 16, true, {U"12AB", 1, 15}},
        {"no time", RowField::Time, 0, true, {U"12AB", 1, NoSelection}},
        {"time outside", RowField::Time, 17, false, {U"12AB", 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on its own copy of the reply, so no byte carries over between cases.
        Bytes held = reply;
        if (c.byte >= 0)
            setStored(held, c.field == RowField::Action ? actionOffset(3) : timeOffset(3), c.byte);
        const OutputComparison third = compareWithReply(start, held)[2];
        TableRows rows(start);
        EXPECT_EQ(receiverValueShown(third, c.field), c.taken);
        EXPECT_EQ(takeReceiverValue(third, c.field, rows), c.taken);
        EXPECT_EQ(rows.table[2], c.row);
        // Only output 3's row may change.
        EXPECT_EQ(rows.table[3], start[3]);
    }
}
