// Arbitrary bytes as a table file, and as twelve rows to save. Checks:
//  - a file that is read formats again, and that text reads back to the same table;
//  - a refusal names a line from 1 and a fault;
//  - rows made from the bytes either format, and read back equal, or are refused as BadCode at
//    the line of the output named.
#include "Check.h"
#include "TableFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace rc;

namespace {

// Twelve rows from the bytes: per row an action and a time byte, then eight characters of
// three bytes each (any value up to 0xFFFFFF, so also beyond Unicode and its surrogates).
Table rowsOf(const std::uint8_t* data, std::size_t size)
{
    Table table;
    std::size_t at = 0;
    const auto next = [&] { return at < size ? data[at++] : std::uint8_t(0); };
    for (OutputRow& row : table) {
        row.action = next() % (ActionItemCount + 2) - 1;
        row.time = next() % (TimeItemCount + 2) - 1;
        row.code.clear();
        for (int i = 0; i < 8; ++i) {
            const char32_t c = char32_t(next()) << 16 | char32_t(next()) << 8 | next();
            // Mostly the characters a code has, now and then anything.
            row.code += (c >> 20) ? c : U"0123456789ABCDEFabcdefx\u0416 "[c % 25];
        }
    }
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const TableResult<Table> parsed = parseTable(text);
    if (parsed.ok) {
        const TableResult<std::string> formatted = formatTable(parsed.value);
        RC_CHECK(formatted.ok);
        const TableResult<Table> again = parseTable(formatted.value);
        RC_CHECK(again.ok && again.value == parsed.value);
    } else {
        RC_CHECK(parsed.line >= 1 && parsed.fault != TableFault::None);
    }

    const Table table = rowsOf(data, size);
    const TableResult<std::string> formatted = formatTable(table);
    if (formatted.ok) {
        const TableResult<Table> back = parseTable(formatted.value);
        RC_CHECK(back.ok);
        for (int n = 0; n < OutputCount; ++n) {
            RC_CHECK(back.value[n].code == table[n].code);
            RC_CHECK(back.value[n].action == selectorIndex(table[n].action, ActionItemCount));
            RC_CHECK(back.value[n].time == selectorIndex(table[n].time, TimeItemCount));
        }
    } else {
        RC_CHECK(formatted.fault == TableFault::BadCode && formatted.value.empty());
        RC_CHECK(formatted.line == formatted.output + 1);
    }
    return 0;
}
