/*
 * Checks BatchReader's line splitting over FakePlatform files that hand out their bytes a fixed
 * number at a time. ReadAll calls ReadLine until it stops returning kLine and can report whether
 * that stop was kEnd or kError. The text-rule cases run at several chunk sizes, so a rule cannot
 * depend on where a read boundary falls.
 */
#include "batch_reader.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace {

using Lines = std::vector<std::string>;

// Reads every line of `bytes`, handed out `chunk` bytes a read.
Lines ReadAll(const std::string& bytes, std::size_t chunk, BatchReader::Result* last = nullptr) {
    FakePlatform platform;
    platform.AddFile("batch.txt", bytes);
    platform.readChunk = chunk;
    auto file = platform.OpenInputFile("batch.txt");
    BatchReader reader(*file);
    Lines lines;
    TextString line;
    BatchReader::Result result;
    while ((result = reader.ReadLine(line)) == BatchReader::Result::kLine) lines.push_back(line);
    if (last) *last = result;
    return lines;
}

struct TextRuleCase {
    const char* name;
    std::string bytes;
    Lines lines;
    friend void PrintTo(const TextRuleCase& c, std::ostream* os) { *os << c.name; }
};

class TextRuleTest : public testing::TestWithParam<TextRuleCase> {};

TEST_P(TextRuleTest, LinesAreThoseOfTheTextRules) {
    const TextRuleCase& c = GetParam();
    // One byte a read puts every pair of bytes across a chunk boundary.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{1} << 20}) {
        BatchReader::Result last;
        EXPECT_EQ(ReadAll(c.bytes, chunk, &last), c.lines) << "chunk " << chunk;
        EXPECT_EQ(last, BatchReader::Result::kEnd);
    }
}

// An LF ends a line, and a CR is dropped only when an LF directly follows it. Ctrl-Z ends the text
// even mid-line, and every other byte, zero bytes and a byte order mark included, stays in the
// line. For example, "a\r\r\nb" gives "a\r" and "b": only the second CR pairs with the LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextRuleTest,
    testing::Values(
        TextRuleCase{"Empty", "", {}},
        TextRuleCase{"CtrlZFirst", "\x1A" "DEL|a\n", {}},
        TextRuleCase{"LastLineWithoutLineEnd", "a\nb", {"a", "b"}},
        TextRuleCase{"EndsWithLineEnd", "a\nb\n", {"a", "b"}},
        TextRuleCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        TextRuleCase{"MixedLineEnds", "a\r\nb\nc\r\nd", {"a", "b", "c", "d"}},
        TextRuleCase{"LoneCrIsAByte", "a\rb\n", {"a\rb"}},
        TextRuleCase{"CrOnlyLineEnds", "a\rb\rc", {"a\rb\rc"}},
        TextRuleCase{"TwoCrsThenLf", "a\r\r\nb", {"a\r", "b"}},
        TextRuleCase{"CrAtEndOfFile", "a\nb\r", {"a", "b\r"}},
        TextRuleCase{"CrBeforeCtrlZ", "a\r\x1A" "b", {"a\r"}},
        TextRuleCase{"CtrlZInsideLine", "ab\x1A" "cd\ne\n", {"ab"}},
        TextRuleCase{"CtrlZAfterLastLineEnd", "a\n\x1A", {"a"}},
        TextRuleCase{"EmptyLines", "\n\na\n\n", {"", "", "a", ""}},
        TextRuleCase{"OnlyCr", "\r", {"\r"}},
        TextRuleCase{"ZeroAndHighBytes", std::string("a\0b\x80\xFF\n", 6), {std::string("a\0b\x80\xFF", 5)}},
        TextRuleCase{"ByteOrderMarkStays", "\xEF\xBB\xBF" "DEL|a\n", {"\xEF\xBB\xBF" "DEL|a"}},
        TextRuleCase{"Utf16KeepsItsZeros", std::string("D\0E\0L\0\n\0", 8),
                     {std::string("D\0E\0L\0", 6), std::string("\0", 1)}}),
    [](const testing::TestParamInfo<TextRuleCase>& info) { return info.param.name; });

// The 300,000-byte line comes back whole, and its CRLF is removed before the last line "b".
TEST(BatchReaderTest, LineLongerThanAnyBufferIsReadWhole) {
    const std::string longLine(300000, 'x');
    EXPECT_EQ(ReadAll(longLine + "\r\n" + "b", std::size_t{1} << 20), (Lines{longLine, "b"}));
}

// With 4-byte reads and an error after byte 10, only 8 bytes arrive ("first\nse"). "first" is
// complete, but the cut "se" is withheld, and the error is reported again on the next call.
TEST(BatchReaderTest, ReadErrorIsNoEnd) {
    FakePlatform platform;
    platform.AddFile("batch.txt", "first\nsecond\nthird\n");
    platform.readChunk = 4;
    platform.readErrorAfter = 10;
    auto file = platform.OpenInputFile("batch.txt");
    BatchReader reader(*file);
    TextString line;
    ASSERT_EQ(reader.ReadLine(line), BatchReader::Result::kLine);
    EXPECT_EQ(line, "first");
    EXPECT_EQ(reader.ReadLine(line), BatchReader::Result::kError);
    EXPECT_EQ(reader.ReadLine(line), BatchReader::Result::kError);
}

}  // namespace
