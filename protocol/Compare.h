// Whether the receiver holds what a write of the rows would send. Output by output, a settings
// reply is held against the write frame's bytes: the two code bytes (characters 5 to 8 of the
// code text, in either case; characters 1 to 4 play no part), the action byte (nothing selected
// is 0xFF) and the time byte (nothing selected is 0x00). A code text that the write check would
// refuse cannot be sent, so it counts as a difference whatever the receiver holds.
#pragma once

#include "Frames.h"
#include "TableFile.h"

#include <array>
#include <cstdint>
#include <vector>

namespace rc {

// One output as the receiver's settings reply carries it.
struct StoredOutput
{
    std::uint8_t codeHigh = 0;
    std::uint8_t codeLow = 0;
    std::uint8_t action = 0;
    std::uint8_t time = 0;
};

struct OutputComparison
{
    int output = 0; // 1 to 12
    StoredOutput stored;
    bool codeRefused = false; // the row's code text is one the write check refuses
    bool codeDiffers = false; // the code bytes differ, or the code text is refused
    bool actionDiffers = false;
    bool timeDiffers = false;

    bool differs() const { return codeDiffers || actionDiffers || timeDiffers; }
};

using Comparison = std::array<OutputComparison, OutputCount>;

// Output n of a settings reply (isSettingsReply must hold).
StoredOutput storedOutput(const Bytes& reply, int n);

// Compares the rows with a settings reply (isSettingsReply must hold), outputs 1 to 12.
Comparison compareWithReply(const Table& rows, const Bytes& reply);

// The numbers of the outputs that differ, in order; empty when the receiver holds the rows.
std::vector<int> differingOutputs(const Comparison& comparison);

// Whether a received byte names an item of its selector's list; otherwise the window shows no
// selection for it.
constexpr bool actionInList(std::uint8_t action)
{
    return action < ActionItemCount;
}
constexpr bool timeInList(std::uint8_t time)
{
    return time >= 1 && time <= TimeItemCount;
}

// One control of an output's row.
enum class RowField
{
    Code,
    Action,
    Time,
};

// Whether the row can hold what the receiver holds in field: a code always, an action or a time
// when its byte names an item or is the byte written for nothing selected.
bool receiverValueShown(const OutputComparison& output, RowField field);

// Output's field takes what the receiver holds, as a read sets it; false, and nothing changed,
// when the row cannot hold it.
bool takeReceiverValue(const OutputComparison& output, RowField field, RowAccess& rows);

} // namespace rc
