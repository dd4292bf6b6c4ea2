// Exhausted allocations. The standard delimited read swallows one and leaves
// the stream bad with a partial field; the splitter must neither loop forever
// nor hand that field on, and the run must take it as a read error.
#include <new>

#include <gtest/gtest.h>

#include "allocation_hook.h"
#include "fake_platform.h"
#include "run.h"
#include "split_fields.h"

namespace {

TEST(SplitFieldsAllocationTest, FailedFieldReadEndsTheSplit) {
    const TextString line = "DEL|" + TextString(4000, 'p');
    FieldList fields{"old"};
    // The field buffer must grow to hold the 4000-byte field; the stream's
    // copy of the whole line, a few bytes larger, is left alone.
    {
        const FailingAllocations failing(1000, 4001);
        EXPECT_THROW(SplitFields(fields, line), std::bad_alloc);
    }
    EXPECT_EQ(fields, FieldList{"DEL"});  // what came before the failed read
}

// An allocation that fails while a line is read or split stops the reading
// as a read error would: the lines before it stay applied, that line and the
// ones after it are not, and the updater is started again.
struct AllocationCase {
    const char* name;
    std::size_t readChunk;  // how the fake hands out the batch file's bytes
    std::size_t failFrom;
    std::size_t failTo;
    friend void PrintTo(const AllocationCase& c, std::ostream* os) { *os << c.name; }
};

class AllocationFailureTest : public testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationFailureTest, StopsTheReadingAsAReadError) {
    const TextString longPath(4000, 'p');
    FakePlatform platform;
    platform.AddFile("tvk.exe");
    platform.AddFile("batch.txt", "DEL|a\nDEL|" + longPath + "\nDEL|b\n");
    platform.AddFile("a");
    platform.AddFile("b");
    platform.AddFile(longPath);
    platform.readChunk = GetParam().readChunk;
    const char* const arguments[] = {"lunmark.exe", "tvk.exe", "s.susp", "batch.txt"};
    int exitCode;
    {
        const FailingAllocations failing(GetParam().failFrom, GetParam().failTo);
        exitCode = RunLunmark(platform, 4, arguments);
    }

    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(platform.Exists("a"));
    EXPECT_TRUE(platform.Exists(longPath));
    EXPECT_TRUE(platform.Exists("b"));
    EXPECT_TRUE(platform.Exists("batch.txt"));
    const std::vector<std::string> calls(platform.calls.begin() + 4, platform.calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "OpenInputFile batch.txt", "OpenInputFile a", "Close a", "DeleteFileA a",
                         "Close batch.txt",
                         "MessageBoxA Error reading batch file: batch.txt | lunmark | 10",
                         "CreateProcessA \"tvk.exe\" --suspfile=\"s.susp\""}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AllocationFailureTest,
    testing::Values(
        // Read 100 bytes at a time, the line doubles its storage on the way to
        // 4,004 bytes; the allocation for 1,600 of them fails.
        AllocationCase{"WhileTheLineIsRead", 100, 1500, 1700},
        // Read at once, the line takes its 4,004 bytes in one allocation, and
        // so does the split's copy of it; the field buffer's allocation for
        // the 4,000-byte path fails.
        AllocationCase{"WhileTheLineIsSplit", 1 << 20, 1000, 4001}),
    [](const testing::TestParamInfo<AllocationCase>& info) { return info.param.name; });

}  // namespace
