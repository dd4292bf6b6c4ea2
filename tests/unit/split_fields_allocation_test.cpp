// An exhausted allocation while a field is read. The standard delimited read
// swallows it and leaves the stream bad with a partial field; the splitter
// must neither loop forever nor hand that field on.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "run.h"
#include "split_fields.h"

namespace {
// Allocations whose size falls in this range fail while it is set.
std::size_t failFrom = static_cast<std::size_t>(-1);
std::size_t failTo = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (size >= failFrom && size <= failTo) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

TEST(SplitFieldsAllocationTest, FailedFieldReadEndsTheSplit) {
    const TextString line = "DEL|" + TextString(4000, 'p');
    FieldList fields{"old"};
    // The field buffer must grow to hold the 4000-byte field; the stream's
    // copy of the whole line, a few bytes larger, is left alone.
    failFrom = 1000;
    failTo = 4001;
    EXPECT_THROW(SplitFields(fields, line), std::bad_alloc);
    failFrom = static_cast<std::size_t>(-1);
    EXPECT_EQ(fields, FieldList{"DEL"});  // what came before the failed read
}

TEST(SplitFieldsAllocationTest, RunEndsWithoutRestartAndTheBatchFileStays) {
    FakePlatform platform;
    platform.AddFile("tvk.exe");
    platform.AddFile("batch.txt", "DEL|" + TextString(4000, 'p') + "\n");
    platform.AddFile(TextString(4000, 'p'));
    const char* const arguments[] = {"lunmark.exe", "tvk.exe", "s.susp", "batch.txt"};
    failFrom = 1000;
    failTo = 4001;
    EXPECT_THROW(RunLunmark(platform, 4, arguments), std::bad_alloc);
    failFrom = static_cast<std::size_t>(-1);
    EXPECT_TRUE(platform.Exists("batch.txt"));
    EXPECT_TRUE(platform.Exists(TextString(4000, 'p')));
    EXPECT_TRUE(platform.CallsNamed("DeleteFileA").empty());
    EXPECT_TRUE(platform.CallsNamed("CreateProcessA").empty());
}

}  // namespace
