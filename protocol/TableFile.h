// The table file: the twelve rows as a small human-readable UTF-8 text.
//
//   rc-configurator table 1
//   01 xxxx12AB Переключение 16
//   02 12AB00FF Включение 1
//   ...
//   12 FFFFFFFF - -
//
// The first line names the format and its version. Then exactly twelve lines, one per output in
// order: the output number (01 to 12), the code text (8 characters, the last four hexadecimal
// digits, no blanks, controls or format characters), the action ("Включение", "Выключение",
// "Переключение") and the time (1 to 16); "-" stands for an action or time with nothing
// selected. Fields are separated by blanks; lines end with LF (CR LF is accepted); a UTF-8
// byte-order mark before the header is passed over. Nothing else may follow.
#pragma once

#include "OutputRow.h"

#include <array>
#include <string>

namespace rc {

// Why a table is refused; the programs say it in the person's language.
enum class TableFault
{
    None,
    Empty,         // the file is empty
    NotText,       // line is not UTF-8 text
    BadHeader,     // the first line is not TableHeader
    MissingOutput, // the file ends before output `output`
    FieldCount,    // not four fields
    WrongOutput,   // the line's number is not `output`
    BadCode,       // `field` is not a code text the format carries
    UnknownAction, // `field` is none of the action words
    BadTime,       // `field` is not a time from 1 to TimeItemCount
    ExtraLine,     // something follows output 12
};

// The file's first line: its format and version.
inline constexpr const char* TableHeader = "rc-configurator table 1";

// What formatting or reading a table gives: the text or the table when done, else the first
// line that is not right and why.
template <typename T> struct TableResult
{
    bool ok = false;
    T value{};    // the file's text or the table read, when ok
    int line = 0; // the first bad line (1-based) when not ok
    TableFault fault = TableFault::None;
    int output = 0;    // the output that line is for, where the fault names one
    std::string field; // the refused field as it stands (UTF-8), where there is one
};

// C0 and C1 control characters and DEL: a terminal acts on them, and no code text holds one.
bool isControlCharacter(char32_t c);
// Unicode's format characters (category Cf): invisible, they change how the text around shows.
bool isFormatCharacter(char32_t c);

// Text of the file for the rows. A row that cannot be written faithfully (a code text that the
// format does not carry) is refused as BadCode, at the line it would take, naming its output.
TableResult<std::string> formatTable(const Table& table);

// Checks every line; on the first bad one, says which and why and returns ok = false.
TableResult<Table> parseTable(const std::string& text);

// The twelve rows as the controls hold them, and back.
Table tableOf(const RowAccess& rows);
void fillRows(RowAccess& rows, const Table& table);

} // namespace rc
