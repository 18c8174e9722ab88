// The window's table edits without a window: which rows count as kept, and undo and redo over
// the named steps, each bringing back whether its state was kept.
#include "TableHistory.h"

#include <gtest/gtest.h>

namespace {

// The start rows with output 1's code set to code.
rc::Table rowsWith(const char32_t* code)
{
    rc::Table table{};
    table[0].code = code;
    return table;
}

const rc::Table Start = rowsWith(U"xxxx0000");
const rc::Table Read = rowsWith(U"xxxxA111");
const rc::Table Typed = rowsWith(U"xxxx1234");
const rc::Table Loaded = rowsWith(U"xxxx5555");

TEST(TableEdits, RowsAreKeptWhereTheReceiverOrAFileHoldsThemOrAtTheStart)
{
    TableEdits edits(Start);
    EXPECT_TRUE(edits.kept(Start));
    EXPECT_FALSE(edits.kept(Typed));
    edits.receiverHolds(Read);
    edits.fileHolds(Loaded);
    EXPECT_TRUE(edits.kept(Read));
    EXPECT_TRUE(edits.kept(Loaded));
    EXPECT_TRUE(edits.kept(Start)); // typed back to the defaults
    EXPECT_FALSE(edits.kept(Typed));
    // Only the last the receiver was seen to hold counts: the old rows are gone from it.
    edits.receiverHolds(Typed);
    EXPECT_FALSE(edits.kept(Read));
    rc::Table noAction = Typed;
    noAction[3].action = 1;
    EXPECT_FALSE(edits.kept(noAction));
}

TEST(TableEdits, UndoAndRedoWalkTheNamedStepsAndBringBackWhetherEachWasKept)
{
    TableEdits edits(Start);
    edits.changed(Typed, QStringLiteral("typing"));
    edits.changed(Read, QStringLiteral("read"));
    edits.receiverHolds(Read);
    EXPECT_FALSE(edits.history().canRedo());

    auto step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->table, Typed);
    EXPECT_EQ(step->what, QStringLiteral("read"));
    EXPECT_FALSE(step->kept);
    EXPECT_FALSE(edits.kept(Typed));

    step = edits.redo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->table, Read);
    EXPECT_EQ(step->what, QStringLiteral("read"));
    EXPECT_TRUE(step->kept);

    edits.undo();
    step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->table, Start);
    EXPECT_EQ(step->what, QStringLiteral("typing"));
    EXPECT_TRUE(step->kept);
    EXPECT_FALSE(edits.undo());
    EXPECT_EQ(edits.history().current(), Start);
}

// Loaded from a file, typed over and saved to the same file: the loaded rows are in no file any
// more, but they were kept when they were left, and an undo brings that back, until the receiver
// or a file is seen to hold something else.
TEST(TableEdits, AnUndoneStateIsKeptAsItWasWhenLeft)
{
    TableEdits edits(Start);
    edits.changed(Loaded, QStringLiteral("load"));
    edits.fileHolds(Loaded);
    edits.changed(Typed, QStringLiteral("typing"));
    edits.fileHolds(Typed); // saved
    EXPECT_FALSE(edits.kept(Loaded));
    const auto step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->kept);
    EXPECT_TRUE(edits.kept(Loaded));
    edits.receiverHolds(Read);
    EXPECT_FALSE(edits.kept(Loaded));
}

TEST(TableEdits, AStepAfterAnUndoDropsWhatWasUndoneAndNoChangeIsNoStep)
{
    TableEdits edits(Start);
    edits.changed(Typed, QStringLiteral("typing"));
    edits.changed(Typed, QStringLiteral("nothing"));
    edits.undo();
    edits.changed(Loaded, QStringLiteral("load"));
    EXPECT_FALSE(edits.history().canRedo());
    const auto step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->what, QStringLiteral("load"));
    EXPECT_EQ(step->table, Start);
    EXPECT_FALSE(edits.history().canUndo());
}

TEST(TableEdits, TheLastHundredStepsCanBeTakenBack)
{
    TableEdits edits(Start);
    const int steps = TableHistory::Depth + 20;
    for (int n = 1; n <= steps; ++n) {
        rc::Table table = Start;
        table[1].time = n % 16;
        table[2].action = n;
        table[3].code = std::u32string(U"xxxx") + char32_t(U'A' + n % 26) + U"000";
        table[4].code = std::u32string(1, char32_t(n));
        edits.changed(table, QString::number(n));
    }
    int undone = 0;
    QString last;
    while (const auto step = edits.undo()) {
        ++undone;
        last = step->what;
    }
    EXPECT_GE(undone, 100);
    EXPECT_EQ(undone, int(TableHistory::Depth));
    EXPECT_EQ(last, QString::number(steps - int(TableHistory::Depth) + 1));
}

} // namespace
