/*
 * Checks SplitFields, which breaks a line at each '|' into the non-empty pieces between separators
 * and writes them into a list the caller passes in. A table of cases drives the main test, which
 * starts each list with stale entries to show they are replaced rather than appended to. It also
 * checks that the call returns the same list and leaves the line unchanged. Two further tests
 * check that the list's storage is reused and that fields are separate copies.
 */
#include "split_fields.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char* name;
    std::string line;
    FieldList fields;
    friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }
};

class SplitFieldsTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTest, KeepsTheNonEmptyFieldsInOrder) {
    const SplitCase& c = GetParam();
    // Six leftover entries, more than any case yields, so any stale field that is not cleared
    // shows up in the comparison.
    FieldList fields{"left", "over", "from", "a", "longer", "line"};
    const TextString line = c.line;
    // The result must be a reference to the list that was passed in, not a new list.
    EXPECT_EQ(&SplitFields(fields, line), &fields);
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(line, c.line);
}

// The explicit length 10 in OtherBytesKept keeps the embedded NUL, and the byte after 0x83 still
// counts as a separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitFieldsTest,
    testing::Values(
        SplitCase{"Empty", "", {}},
        SplitCase{"NoSeparator", "REN", {"REN"}},
        SplitCase{"Rename", "REN|a.txt|b.txt", {"REN", "a.txt", "b.txt"}},
        SplitCase{"SeparatorFirst", "|DEL|name", {"DEL", "name"}},
        SplitCase{"SeparatorLast", "DEL|name|", {"DEL", "name"}},
        SplitCase{"SeparatorsInARow", "REN|||a||b", {"REN", "a", "b"}},
        SplitCase{"SeparatorsOnly", "||||", {}},
        SplitCase{"BlanksKept", " DEL | a b |  ", {" DEL ", " a b ", "  "}},
        SplitCase{"OtherBytesKept", std::string("D\tE\r|\0x|\x80\xFF", 10),
                  {"D\tE\r", std::string("\0x", 2), "\x80\xFF"}},
        SplitCase{"DoubleByteTrailByteSplits", "DEL|\x83|x", {"DEL", "\x83", "x"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(SplitFieldsTest, KeepsTheListStorage) {
    FieldList fields;
    SplitFields(fields, "a|b|c|d|e|f|g|h");
    // Eight fields are split first, so the later two-field split must fit into the same buffer
    // without reallocating.
    const auto capacity = fields.capacity();
    const auto* storage = fields.data();
    SplitFields(fields, "x|y");
    EXPECT_EQ(fields, (FieldList{"x", "y"}));
    EXPECT_EQ(fields.capacity(), capacity);
    EXPECT_EQ(fields.data(), storage);
}

TEST(SplitFieldsTest, FieldsAreCopiesOfTheLine) {
    FieldList fields;
    const TextString line = "DEL|a";
    SplitFields(fields, line);
    // Changing a field must not reach back into the line it came from.
    fields[1] = "changed";
    EXPECT_EQ(line, "DEL|a");
}

}  // namespace
