// The table file's text both ways: twelve rows formatted line by line, and a text checked line
// by line into rows, refused at its first bad line with the fault.
#include "TableFile.h"

#include "HexText.h"

#include <sstream>
#include <utility>
#include <vector>

namespace rc {

namespace {

constexpr const char* NoneField = "-";

// Each character is encoded by its range, one to four bytes. U+0416 is below 0x800, so it gives
// 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
std::string utf8(const CodeText& text)
{
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Strict UTF-8 decoding; false on any malformed sequence.
bool fromUtf8(const std::string& in, CodeText& out)
{
    out.clear();
    for (std::size_t i = 0; i < in.size();) {
        const auto b = static_cast<unsigned char>(in[i]);
        int extra;
        char32_t c;
        if (b < 0x80) {
            extra = 0, c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else {
            return false;
        }
        // When extra > 0, this refuses a sequence cut off by the end of the line: "\xD0" alone
        // gives 0 + 1 >= 1. When extra is 0, the added 1 keeps the test false.
        if (i + extra >= in.size() + (extra == 0))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(in[i + k]);
            if ((cb & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (cb & 0x3F);
        }
        // Overlong forms fall below the minimum for their length: "\xC0\x80" decodes to 0, which
        // is under 0x80, so it is refused. Surrogates and values above U+10FFFF are refused as
        // well.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out += c;
        i += extra + 1;
    }
    return true;
}

} // namespace

bool isControlCharacter(char32_t c)
{
    // C0 is 0x00 to 0x1F, DEL is 0x7F, and C1 is 0x80 to 0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

bool isFormatCharacter(char32_t c)
{
    // Unicode's general category Cf.
    static constexpr std::pair<char32_t, char32_t> ranges[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
        {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
        {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
        {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const auto& [first, last] : ranges) {
        if (c >= first && c <= last)
            return true;
    }
    return false;
}

namespace {

bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == U'\v' || c == U'\f';
}

bool carriesCode(const CodeText& code)
{
    // isSendableCode checks only the length and the last four characters, so this loop is what
    // keeps blanks out of all eight. A blank would split the code into two fields when the file is
    // read back.
    if (!isSendableCode(code))
        return false;
    for (char32_t c : code) {
        if (isBlank(c) || isControlCharacter(c) || isFormatCharacter(c) || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
    }
    return true;
}

std::string twoDigits(int n)
{
    // Correct only for 0 to 99: output 1 gives "01", output 12 gives "12".
    return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::vector<std::string> fields(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> out;
    // Stream extraction skips runs of blanks, so doubled blanks or leading and trailing blanks
    // never make empty fields.
    for (std::string f; in >> f;)
        out.push_back(f);
    return out;
}

// Parses "1" to "max" without sign or leading zeros beyond two digits; -1 when not such a number.
int smallNumber(const std::string& s, int max)
{
    // "016" is refused by its length. "0" parses but falls below 1. With max 16, "16" gives 16 and
    // "17" gives -1.
    if (s.empty() || s.size() > 2)
        return -1;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= max ? v : -1;
}

} // namespace

TableResult<std::string> formatTable(const Table& table)
{
    TableResult<std::string> result;
    std::string& text = result.value;
    text = std::string(TableHeader) + "\n";
    for (int n = 1; n <= OutputCount; ++n) {
        const OutputRow& row = table[n - 1];
        if (!carriesCode(row.code)) {
            result.line = n + 1;
            result.fault = TableFault::BadCode;
            result.output = n;
            result.field = utf8(row.code);
            text.clear();
            return result;
        }
        // An index outside its list is written as "-", the same as none: action 5 becomes "-".
        const int action = selectorIndex(row.action, ActionItemCount);
        const int time = selectorIndex(row.time, TimeItemCount);
        text += twoDigits(n) + " " + utf8(row.code) + " " +
                (action == NoSelection ? NoneField : ActionNames[action]) + " " +
                (time == NoSelection ? std::string(NoneField) : std::to_string(time + 1)) + "\n";
    }
    result.ok = true;
    return result;
}

Table tableOf(const RowAccess& rows)
{
    Table table;
    for (int n = 1; n <= OutputCount; ++n)
        table[n - 1] = rows.row(n);
    return table;
}

void fillRows(RowAccess& rows, const Table& table)
{
    for (int n = 1; n <= OutputCount; ++n) {
        rows.setCodeText(n, table[n - 1].code);
        rows.setActionIndex(n, table[n - 1].action);
        rows.setTimeIndex(n, table[n - 1].time);
    }
}

TableResult<Table> parseTable(const std::string& text)
{
    TableResult<Table> result;
    auto fail = [&](int line, TableFault fault, int output = 0, std::string field = {}) {
        result.ok = false;
        result.line = line;
        result.fault = fault;
        result.output = output;
        result.field = std::move(field);
        return result;
    };

    std::vector<std::string> lines;
    // A byte-order mark, as some editors put before UTF-8 text, is no part of the header.
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // A text ending in "\n" makes no empty trailing line, because the loop stops once start
    // reaches the end. Blank lines in the middle are kept as empty lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Stripping one CR at the end of each line is how CR LF line ends are accepted.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }

    // Reached by an empty text, or by one that holds only the byte-order mark.
    if (lines.empty())
        return fail(1, TableFault::Empty);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CodeText decoded;
        if (lines[i].find('\0') != std::string::npos || !fromUtf8(lines[i], decoded))
            return fail(static_cast<int>(i) + 1, TableFault::NotText,
                        i >= 1 && i <= OutputCount ? static_cast<int>(i) : 0);
    }
    // The comparison is exact: a trailing blank or a different version number refuses the header.
    if (lines[0] != TableHeader)
        return fail(1, TableFault::BadHeader);

    for (int n = 1; n <= OutputCount; ++n) {
        if (static_cast<std::size_t>(n) >= lines.size())
            return fail(n + 1, TableFault::MissingOutput, n);
        const auto f = fields(lines[n]);
        if (f.size() != 4)
            return fail(n + 1, TableFault::FieldCount, n);
        // The number must be exactly two digits, so "1" on output 1's line is refused as
        // WrongOutput.
        if (f[0] != twoDigits(n))
            return fail(n + 1, TableFault::WrongOutput, n);

        OutputRow& row = result.value[n - 1];
        fromUtf8(f[1], row.code);
        if (!carriesCode(row.code))
            return fail(n + 1, TableFault::BadCode, n, f[1]);

        row.action = NoSelection;
        if (f[2] != NoneField) {
            // Each action name is compared in turn, and a match sets the index. A word in any
            // other spelling or case stays none and is refused.
            for (int a = 0; a < ActionItemCount; ++a) {
                if (f[2] == ActionNames[a])
                    row.action = a;
            }
            if (row.action == NoSelection)
                return fail(n + 1, TableFault::UnknownAction, n, f[2]);
        }

        row.time = NoSelection;
        if (f[3] != NoneField) {
            const int time = smallNumber(f[3], TimeItemCount);
            if (time < 0)
                return fail(n + 1, TableFault::BadTime, n, f[3]);
            // Times 1 to 16 from the file are stored as indices 0 to 15.
            row.time = time - 1;
        }
    }

    // Only an empty last line (the final line end) may follow the twelve outputs.
    for (std::size_t i = OutputCount + 1; i < lines.size(); ++i) {
        // A line holding only blanks has no fields and passes, so blank lines after output 12 are
        // accepted.
        if (!fields(lines[i]).empty())
            return fail(static_cast<int>(i) + 1, TableFault::ExtraLine);
    }
    result.ok = true;
    return result;
}

} // namespace rc
