/*
 * Checks FormatString, which places one text or number value, or two text values, into a
 * printf-style format. Each value is copied byte for byte and is never treated as a format, and
 * the result carries no trailing terminator. The first test checks that the C library's snprintf
 * reports the full length when given no buffer.
 */
#include "format_string.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace {

// "abcdef" and "-" make 7 characters, and "-12" adds 3, for 10.
TEST(FormatStringTest, MeasuringPassReturnsTheFullLength) {
    // The C library must report the whole length when given no buffer (C99);
    // a C library that returned -1 here would cut every message short.
    EXPECT_EQ(std::snprintf(nullptr, 0, "%s-%d", "abcdef", -12), 10);
}

struct TextCase {
    const char* name;
    TextString format;
    TextString value;
    TextString expected;
    // Makes gtest print each case by its name in failure messages.
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class FormatTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(FormatTextTest, FormatsOneTextValue) {
    const TextCase& c = GetParam();
    const TextString result = FormatString(c.format, c.value);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(result.size(), c.expected.size());  // never the buffer's terminator
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTextTest,
    testing::Values(
        TextCase{"NoConversion", "plain text", "ignored", "plain text"},
        TextCase{"EmptyFormat", "", "ignored", ""},
        TextCase{"EmptyValue", "[%s]", "", "[]"},
        TextCase{"PercentSignsInValueStay", "Error reading batch file: %s", "C:\\100%s %d%%.txt",
                 "Error reading batch file: C:\\100%s %d%%.txt"},
        TextCase{"BytesCopiedAsTheyAre", "<%s>", "a \"b\"\\ \xE9\xFF", "<a \"b\"\\ \xE9\xFF>"},
        TextCase{"LineFeedInFormat", "It is %s.\nSo.", "x", "It is x.\nSo."}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(FormatStringTest, LongValueComesThroughWhole) {
    const TextString path(5000, 'p');
    EXPECT_EQ(FormatString("Error reading batch file: %s", path),
              "Error reading batch file: " + path);
}

TEST(FormatStringTest, NumbersAreSignedDecimal) {
    EXPECT_EQ(FormatString("Error: %d", 2), "Error: 2");
    EXPECT_EQ(FormatString("Error: %d", 0), "Error: 0");
    // 0x80070005 is 2147942405, which wraps to 2147942405 minus 2^32 when cast to int32, giving
    // -2147024891.
    EXPECT_EQ(FormatString("Error: %d", static_cast<std::int32_t>(0x80070005u)),
              "Error: -2147024891");
}

TEST(FormatStringTest, TwoValuesInOrder) {
    // A second value that is itself "%s" stays literal.
    EXPECT_EQ(FormatString("\"%s\" --suspfile=\"%s\"", "C:\\a b\\t.exe", "%s"),
              "\"C:\\a b\\t.exe\" --suspfile=\"%s\"");
}

}  // namespace
