// The window's table edits without a window: which rows count as kept, and undo and redo over
// the named steps, each bringing back whether its state was kept.
#include "TableHistory.h"

#include <gtest/gtest.h>

namespace {

// The start rows with output 1's code set to code.
ShownRows rowsWith(const char32_t* code)
{
    ShownRows rows;
    rows.table[0].code = code;
    return rows;
}

const ShownRows Start = rowsWith(U"xxxx0000");
const ShownRows Read = rowsWith(U"xxxxA111");
const ShownRows Typed = rowsWith(U"xxxx1234");
const ShownRows Loaded = rowsWith(U"xxxx5555");

TEST(TableEdits, RowsAreKeptWhereTheReceiverOrAFileHoldsThemOrAtTheStart)
{
    TableEdits edits(Start);
    EXPECT_TRUE(edits.kept(Start.table));
    EXPECT_FALSE(edits.kept(Typed.table));
    edits.receiverHolds(Read.table);
    edits.fileHolds(Loaded.table);
    EXPECT_TRUE(edits.kept(Read.table));
    EXPECT_TRUE(edits.kept(Loaded.table));
    EXPECT_TRUE(edits.kept(Start.table)); // typed back to the defaults
    EXPECT_FALSE(edits.kept(Typed.table));
    // Only the last the receiver was seen to hold counts: the old rows are gone from it.
    edits.receiverHolds(Typed.table);
    EXPECT_FALSE(edits.kept(Read.table));
    rc::Table noAction = Typed.table;
    noAction[3].action = 1;
    EXPECT_FALSE(edits.kept(noAction));
}

TEST(TableEdits, UndoAndRedoWalkTheNamedStepsAndBringBackWhetherEachWasKept)
{
    TableEdits edits(Start);
    edits.changed(Typed, QStringLiteral("typing"));
    edits.changed(Read, QStringLiteral("read"));
    edits.receiverHolds(Read.table);
    EXPECT_FALSE(edits.history().canRedo());

    auto step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->rows, Typed);
    EXPECT_EQ(step->what, QStringLiteral("read"));
    EXPECT_FALSE(step->kept);
    EXPECT_FALSE(edits.kept(Typed.table));

    step = edits.redo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->rows, Read);
    EXPECT_EQ(step->what, QStringLiteral("read"));
    EXPECT_TRUE(step->kept);

    edits.undo();
    step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->rows, Start);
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
    edits.fileHolds(Loaded.table);
    edits.changed(Typed, QStringLiteral("typing"));
    edits.fileHolds(Typed.table); // saved
    EXPECT_FALSE(edits.kept(Loaded.table));
    const auto step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_TRUE(step->kept);
    EXPECT_TRUE(edits.kept(Loaded.table));
    edits.receiverHolds(Read.table);
    EXPECT_FALSE(edits.kept(Loaded.table));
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
    EXPECT_EQ(step->rows, Start);
    EXPECT_FALSE(edits.history().canUndo());
}

TEST(TableEdits, TheLastHundredStepsCanBeTakenBack)
{
    TableEdits edits(Start);
    const int steps = TableHistory::Depth + 20;
    for (int n = 1; n <= steps; ++n) {
        ShownRows rows = Start;
        rows.table[1].time = n % 16;
        rows.table[2].action = n;
        rows.table[3].code = std::u32string(U"xxxx") + char32_t(U'A' + n % 26) + U"000";
        rows.table[4].code = std::u32string(1, char32_t(n));
        edits.changed(rows, QString::number(n));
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

// A selector's text that names no item is a state of its own: "99" and "98" are two steps that
// undo tells apart, though both store the same and count as kept alike; the names of the steps
// undo and redo would take are known beforehand.
TEST(TableEdits, ShownTextsAreStepsButKeepingLooksAtWhatIsStored)
{
    ShownRows none = Start;
    none.table[3].time = rc::NoSelection;
    ShownRows typed99 = none;
    typed99.times[3] = QStringLiteral("99");
    ShownRows typed98 = none;
    typed98.times[3] = QStringLiteral("98");
    EXPECT_FALSE(typed99.sameField(typed98, 4, rc::RowField::Time));
    EXPECT_TRUE(typed99.sameField(typed98, 4, rc::RowField::Action));
    EXPECT_TRUE(typed99.sameField(typed98, 3, rc::RowField::Time));

    TableEdits edits(Start);
    edits.changed(typed99, QStringLiteral("99"));
    edits.receiverHolds(typed99.table);
    edits.changed(typed98, QStringLiteral("98"));
    EXPECT_TRUE(edits.kept(typed98.table));
    EXPECT_EQ(edits.history().undoName(), QStringLiteral("98"));
    EXPECT_EQ(edits.history().redoName(), QString());

    auto step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->rows.times[3], QStringLiteral("99"));
    EXPECT_EQ(edits.history().redoName(), QStringLiteral("98"));
    step = edits.undo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->rows, Start);
    step = edits.redo();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->rows, typed99);

    // One field taken over from other rows, the others left as they were.
    ShownRows mixed = Start;
    mixed.takeField(typed98, 4, rc::RowField::Time);
    EXPECT_EQ(mixed, typed98);
    mixed.takeField(Read, 1, rc::RowField::Code);
    EXPECT_EQ(mixed.table[0].code, Read.table[0].code);
    EXPECT_EQ(mixed.times[3], QStringLiteral("98"));
}

} // namespace
