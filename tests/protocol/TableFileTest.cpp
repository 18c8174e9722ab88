/*
 * Checks the table file. formatTable writes a header line, then one line per output with its
 * two-digit number, code, action name and time, and parseTable reads that back. Both report
 * through a result holding ok, the 1-based line, a TableFault, the output number and, for a
 * refused field, its text. Most tests change one line of a good sample with withLine and check
 * what the parser names.
 */
#include "TableFile.h"

#include <gtest/gtest.h>

using namespace rc;

namespace {

Table sampleTable()
{
    // Rows 1 to 3 cover a full code with the last action and time, a lowercase code with no
    // selections, and non-hex characters in the first four places, which the sendable check does
    // not examine.
    Table t;
    for (int n = 1; n <= OutputCount; ++n)
        t[n - 1] = {U"FFFFFFFF", n % 3, n - 1};
    t[0] = {U"xxxx12AB", 2, 15};
    t[1] = {U"12ab00ff", NoSelection, NoSelection};
    t[2] = {U"ЖЖЖЖ0001", 1, 0};
    return t;
}

// The sample's file text with line `line` (1-based) replaced.
std::string withLine(int line, const std::string& replacement)
{
    std::string text = formatTable(sampleTable()).value;
    std::size_t start = 0;
    for (int i = 1; i < line; ++i)
        start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    return text.replace(start, end - start, replacement);
}

} // namespace

TEST(TableFile, RoundTripKeepsEveryRowIncludingNoSelection)
{
    const auto formatted = formatTable(sampleTable());
    ASSERT_TRUE(formatted.ok);
    const auto parsed = parseTable(formatted.value);
    ASSERT_TRUE(parsed.ok) << parsed.line;
    EXPECT_EQ(parsed.value, sampleTable());
}

TEST(TableFile, FormatIsReadable)
{
    const std::string text = formatTable(sampleTable()).value;
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "rc-configurator table 1\n01 xxxx12AB Переключение 16\n");
    EXPECT_NE(text.find("\n02 12ab00ff - -\n"), std::string::npos);
}

TEST(TableFile, CrLfLineEndsAreAccepted)
{
    std::string text = formatTable(sampleTable()).value;
    // Each \r goes in just before a \n, so the next search starts two places on, past the inserted
    // pair.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 2))
        text.insert(i, "\r");
    EXPECT_TRUE(parseTable(text).ok);
}

// As Windows Notepad saves UTF-8.
TEST(TableFile, AByteOrderMarkBeforeTheHeaderIsPassedOver)
{
    const std::string text = formatTable(sampleTable()).value;
    const auto parsed = parseTable("\xEF\xBB\xBF" + text);
    ASSERT_TRUE(parsed.ok) << parsed.line;
    EXPECT_EQ(parsed.value, sampleTable());
    // Only at the start, and only once.
    EXPECT_EQ(parseTable("\xEF\xBB\xBF\xEF\xBB\xBF" + text).fault, TableFault::BadHeader);
    EXPECT_EQ(parseTable(withLine(2, "\xEF\xBB\xBF"
                                     "01 xxxx12AB Переключение 16"))
                  .fault,
              TableFault::WrongOutput);
}

TEST(TableFile, CodesTheFormatCannotCarryAreNotWritten)
{
    // Also characters that UTF-8 cannot carry: a surrogate, a value beyond Unicode.
    const CodeText surrogate{0xD800, 'x', 'x', 'x', '1', '2', 'A', 'B'};
    const CodeText beyond{0x110000, 'x', 'x', 'x', '1', '2', 'A', 'B'};
    // Each code fails for its own reason: seven characters, a space that would split the field,
    // non-hex final characters, empty text, or characters UTF-8 cannot encode.
    for (const CodeText& code :
         {CodeText(U"FFFFFFF"), CodeText(U"xx xx12AB"), CodeText(U"xx x12AB"),
          CodeText(U"hello123"), CodeText(), surrogate, beyond}) {
        Table t = sampleTable();
        t[4].code = code;
        t[7].code = U"bad"; // only the first is named
        const auto formatted = formatTable(t);
        EXPECT_FALSE(formatted.ok);
        EXPECT_EQ(formatted.value, "");
        EXPECT_EQ(formatted.line, 6);
        EXPECT_EQ(formatted.fault, TableFault::BadCode);
        EXPECT_EQ(formatted.output, 5);
    }
}

TEST(TableFile, BadFilesAreRefusedNamingTheLineAndWhy)
{
    struct Case
    {
        const char* what;
        std::string text;
        int line;
        TableFault fault;
        int output;
        std::string field;
    };
    const std::string good = formatTable(sampleTable()).value;
    using F = TableFault;
    const Case cases[] = {
        {"empty file", "", 1, F::Empty, 0, ""},
        {"wrong version", withLine(1, "rc-configurator table 2"), 1, F::BadHeader, 0, ""},
        {"short line", withLine(4, "03 FFFFFFFF Включение"), 4, F::FieldCount, 3, ""},
        {"wrong output number", withLine(5, "05 FFFFFFFF Включение 1"), 5, F::WrongOutput, 4, ""},
        {"bad code", withLine(6, "05 xxxx12AG Включение 1"), 6, F::BadCode, 5, "xxxx12AG"},
        {"seven-character code", withLine(6, "05 xxx12AB Включение 1"), 6, F::BadCode, 5,
         "xxx12AB"},
        {"unknown action", withLine(7, "06 FFFFFFFF Вкл 1"), 7, F::UnknownAction, 6, "Вкл"},
        {"English action", withLine(7, "06 FFFFFFFF Toggle 1"), 7, F::UnknownAction, 6, "Toggle"},
        {"time 0", withLine(8, "07 FFFFFFFF Включение 0"), 8, F::BadTime, 7, "0"},
        {"time 17", withLine(8, "07 FFFFFFFF Включение 17"), 8, F::BadTime, 7, "17"},
        {"time not a number", withLine(8, "07 FFFFFFFF Включение +1"), 8, F::BadTime, 7, "+1"},
        {"missing outputs", good.substr(0, good.find("\n11 ") + 1), 12, F::MissingOutput, 11, ""},
        {"extra line", good + "13 FFFFFFFF Включение 1\n", 14, F::ExtraLine, 0, ""},
        {"not text", withLine(3, std::string("02 \xFF\xFE\x00\x01 - -", 11)), 3, F::NotText, 2, ""},
        {"bad UTF-8", withLine(2, "01 xxxx12AB \xD0 1"), 2, F::NotText, 1, ""},
        // What a terminal or a box would act on, and what shows as nothing.
        {"escape", withLine(9, "08 \x1B[2J12AB - -"), 9, F::BadCode, 8, "\x1B[2J12AB"},
        {"delete", withLine(9, "08 xx\x7Fx12AB - -"), 9, F::BadCode, 8, "xx\x7Fx12AB"},
        {"C1 control",
         withLine(9, "08 x\xC2\x9B"
                     "2J12AB - -"),
         9, F::BadCode, 8,
         "x\xC2\x9B"
         "2J12AB"},
        {"right-to-left override", withLine(9, "08 \xE2\x80\xAExxx12AB - -"), 9, F::BadCode, 8,
         "\xE2\x80\xAExxx12AB"},
        {"zero-width space",
         withLine(9, "08 xxx\xE2\x80\x8B"
                     "12AB - -"),
         9, F::BadCode, 8,
         "xxx\xE2\x80\x8B"
         "12AB"},
        {"soft hyphen",
         withLine(9, "08 xxx\xC2\xAD"
                     "12AB - -"),
         9, F::BadCode, 8,
         "xxx\xC2\xAD"
         "12AB"},
        {"tag character",
         withLine(9, "08 xxx\xF3\xA0\x80\x81"
                     "12AB - -"),
         9, F::BadCode, 8,
         "xxx\xF3\xA0\x80\x81"
         "12AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = parseTable(c.text);
        EXPECT_FALSE(parsed.ok);
        EXPECT_EQ(parsed.line, c.line);
        EXPECT_EQ(parsed.fault, c.fault);
        EXPECT_EQ(parsed.output, c.output);
        EXPECT_EQ(parsed.field, c.field);
    }
}
