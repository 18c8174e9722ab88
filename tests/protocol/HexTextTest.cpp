/*
 * Checks the protocol's text helpers. These turn hex pairs into values, bytes into spaced hex text
 * and back, and build the stored and full code forms. They also give the action and time bytes
 * with their no-selection values, range-check selector indexes and decide which code texts can be
 * sent. The parameterised suites print their cases through operator<< so that a failing case reads
 * as characters.
 */
#include "HexText.h"

#include <gtest/gtest.h>

using namespace rc;

namespace {

// A code text as UTF-8, for test listings.
std::string codeToText(const char32_t* text)
{
    std::string out;
    // Encodes one- and two-byte UTF-8 by hand; the two-byte form holds below U+0800, so U+0424
    // gives D0 A4.
    for (; *text; ++text) {
        const char32_t c = *text;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6)); // the cases hold only 2-byte characters
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

struct PairCase
{
    // The expected value is high times 16 plus low, each digit worth 0 when it is not hex: 'A','B'
    // gives 10 × 16 + 11 = 171, and '1','x' gives 16.
    char32_t high, low;
    int value;
};

std::ostream& operator<<(std::ostream& os, const PairCase& c)
{
    // Prints the code points in hex so that a failing case does not write raw characters.
    return os << "U+" << std::hex << uint32_t(c.high) << " U+" << uint32_t(c.low);
}

class HexPairTest : public ::testing::TestWithParam<PairCase>
{};

TEST_P(HexPairTest, ConvertsTwoCharacters)
{
    const auto& c = GetParam();
    EXPECT_EQ(hexPairValue(c.high, c.low), c.value);
}

INSTANTIATE_TEST_SUITE_P(Pairs, HexPairTest,
                         ::testing::Values(PairCase{U'A', U'B', 171}, PairCase{U'0', U'F', 15},
                                           PairCase{U'F', U'F', 255}, PairCase{U'0', U'0', 0},
                                           // either case counts
                                           PairCase{U'a', U'b', 171}, PairCase{U'f', U'0', 240},
                                           // any other character is worth 0 in its place
                                           PairCase{U'x', U'x', 0}, PairCase{U'1', U'x', 16},
                                           PairCase{U'x', U'1', 1}, PairCase{U'G', U'5', 5},
                                           PairCase{U' ', U'9', 9}, PairCase{U'Ф', U'A', 10},
                                           PairCase{U'\0', U'\0', 0}));

TEST(ByteText, TwoUppercaseDigitsZeroPadded)
{
    EXPECT_EQ(byteText(0x0A), "0A");
    EXPECT_EQ(byteText(0xFF), "FF");
    EXPECT_EQ(byteText(0x00), "00");
    EXPECT_EQ(byteText(0xAB), "AB");
}

TEST(HexText, BytesAsPairsAndBack)
{
    // Output is uppercase pairs joined by single spaces, whatever the case of the input; no bytes
    // give an empty text.
    EXPECT_EQ(hexText(Bytes("\x31\xA1\x00\x0b", 4)), "31 A1 00 0B");
    EXPECT_EQ(hexText(Bytes()), "");

    // Parsing splits on any whitespace, tabs included, and takes either case. Each group must be
    // exactly two hex digits, so odd counts, four-digit groups, commas and a 0x prefix give
    // nullopt, while blank text gives no bytes.
    const std::pair<const char*, std::optional<Bytes>> cases[] = {
        {"31 A1 00 0B", Bytes("\x31\xA1\x00\x0B", 4)},
        {"  05 12\tab  ", Bytes("\x05\x12\xAB")},
        {"ff", Bytes("\xFF")},
        {"", Bytes()},
        {"   ", Bytes()},
        {"1", std::nullopt},
        {"123", std::nullopt},
        {"1234", std::nullopt},
        {"12 3", std::nullopt},
        {"ZZ", std::nullopt},
        {"12,34", std::nullopt},
        {"0x12", std::nullopt},
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(parseHexText(text), bytes) << '"' << text << '"';
}

TEST(CodeForms, StoredAndFull)
{
    EXPECT_EQ(storedCode(0x12, 0xAB), U"xxxx12AB");
    EXPECT_EQ(fullCode(0x12, 0xAB, 0x00, 0xFF), U"12AB00FF");
    EXPECT_EQ(fullCode(0x00, 0x00, 0x00, 0x07), U"00000007");
}

TEST(RowBytes, ActionAndTimeIncludingNoSelection)
{
    // An action byte equals its index and a time byte is its index plus one; no selection (-1)
    // gives FF for action and 00 for time.
    EXPECT_EQ(actionByte(0), 0x00);
    EXPECT_EQ(actionByte(2), 0x02);
    EXPECT_EQ(actionByte(-1), 0xFF);
    EXPECT_EQ(timeByte(0), 0x01);
    EXPECT_EQ(timeByte(15), 0x10);
    EXPECT_EQ(timeByte(-1), 0x00);
}

TEST(SelectorIndex, OutsideTheListMeansNoSelection)
{
    // These cases put the action list at three entries (0 to 2) and the time list at sixteen (0 to
    // 15); anything outside, negatives included, gives NoSelection.
    EXPECT_EQ(selectorIndex(0, ActionItemCount), 0);
    EXPECT_EQ(selectorIndex(2, ActionItemCount), 2);
    EXPECT_EQ(selectorIndex(3, ActionItemCount), NoSelection);
    EXPECT_EQ(selectorIndex(255, ActionItemCount), NoSelection);
    EXPECT_EQ(selectorIndex(15, TimeItemCount), 15);
    EXPECT_EQ(selectorIndex(16, TimeItemCount), NoSelection);
    EXPECT_EQ(selectorIndex(-1, TimeItemCount), NoSelection);
}

struct SendableCase
{
    const char32_t* text;
    bool sendable;
};

std::ostream& operator<<(std::ostream& os, const SendableCase& c)
{
    return os << codeToText(c.text);
}

class SendableCodeTest : public ::testing::TestWithParam<SendableCase>
{};

TEST_P(SendableCodeTest, EightCharactersEndingInFourHexDigits)
{
    const auto& c = GetParam();
    EXPECT_EQ(isSendableCode(c.text), c.sendable)
        << "code text of length " << std::u32string(c.text).size();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SendableCodeTest,
    ::testing::Values(SendableCase{U"FFFFFFF", false},   // 7 characters
                      SendableCase{U"FFFFFFFFF", false}, // 9 characters
                      SendableCase{U"", false}, SendableCase{U"FFFFFFFF", true},
                      SendableCase{U"xxxx12AB", true}, SendableCase{U"1234abcd", true},
                      SendableCase{U"12AB00FF", true},
                      // characters 1 to 4 are never sent, so they are not examined
                      SendableCase{U"ЖЖЖЖ12AB", true},
                      // characters 5 to 8 must be hexadecimal
                      SendableCase{U"hello123", false}, SendableCase{U"xxxx12AG", false},
                      SendableCase{U"xxxx 2AB", false}, SendableCase{U"xxxxФФФФ", false}));
