/*
 * Reads each output's four bytes out of a settings reply and holds them against the rows as a
 * write would encode them. compareWithReply fills one OutputComparison per output through
 * storedOutput, and differingOutputs turns those into a list of output numbers. takeReceiverValue
 * first asks receiverValueShown, so a row only ever takes a receiver value that its selector can
 * show.
 */
#include "Compare.h"

#include "HexText.h"

namespace rc {

StoredOutput storedOutput(const Bytes& reply, int n)
{
    // Bytes are read as unsigned, so a byte of 0xFF stays 255.
    const auto at = [&reply](std::size_t offset) {
        return static_cast<std::uint8_t>(reply[offset]);
    };
    return {at(codeHighOffset(n)), at(codeLowOffset(n)), at(actionOffset(n)), at(timeOffset(n))};
}

bool receiverValueShown(const OutputComparison& output, RowField field)
{
    switch (field) {
    case RowField::Code:
        return true;
    case RowField::Action:
        // 0xFF, the byte written for no action, is also accepted, so the row can take it and show
        // no selection.
        return actionInList(output.stored.action) ||
               output.stored.action == actionByte(NoSelection);
    case RowField::Time:
        return timeInList(output.stored.time) || output.stored.time == timeByte(NoSelection);
    }
    return false;
}

bool takeReceiverValue(const OutputComparison& output, RowField field, RowAccess& rows)
{
    if (!receiverValueShown(output, field))
        return false;
    const StoredOutput& held = output.stored;
    switch (field) {
    case RowField::Code:
        rows.setCodeText(output.output, storedCode(held.codeHigh, held.codeLow));
        break;
    case RowField::Action:
        rows.setActionIndex(output.output, held.action); // the byte of nothing is no index
        break;
    case RowField::Time:
        // Time bytes count from 1: byte 3 becomes index 2, and byte 0, the byte for no time,
        // becomes -1.
        rows.setTimeIndex(output.output, held.time - 1);
        break;
    }
    return true;
}

Comparison compareWithReply(const Table& rows, const Bytes& reply)
{
    Comparison comparison;
    for (int n = 1; n <= OutputCount; ++n) {
        const OutputRow& row = rows[static_cast<std::size_t>(n - 1)];
        OutputComparison& result = comparison[static_cast<std::size_t>(n - 1)];
        result.output = n;
        result.stored = storedOutput(reply, n);
        result.codeRefused = !isSendableCode(row.code);
        // Only a text that passed the write check is indexed at characters 5 to 8, so a short text
        // never reaches row.code[4].
        result.codeDiffers = result.codeRefused ||
                             hexPairValue(row.code[4], row.code[5]) != result.stored.codeHigh ||
                             hexPairValue(row.code[6], row.code[7]) != result.stored.codeLow;
        result.actionDiffers = actionByte(row.action) != result.stored.action;
        result.timeDiffers = timeByte(row.time) != result.stored.time;
    }
    return comparison;
}

std::vector<int> differingOutputs(const Comparison& comparison)
{
    std::vector<int> outputs;
    for (const OutputComparison& output : comparison) {
        if (output.differs())
            outputs.push_back(output.output);
    }
    return outputs;
}

} // namespace rc
