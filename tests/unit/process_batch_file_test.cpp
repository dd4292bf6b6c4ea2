/*
 * Runs ProcessBatchFile against the fake and compares its exact call log. First the executable is
 * waited on, which is the kFreeWait sequence when it is free. Then the batch file is opened, its
 * REN and DEL lines are applied in order, and the file is closed and deleted, for a result of 0. A
 * failed wait, a batch file that will not open, or a read error gives 1 and one box.
 */
#include "process_batch_file.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace {

using Calls = std::vector<std::string>;

// The calls for a wait that finds tvk.exe free on the first try: one pause, a rename of the file
// onto itself, an open, and the close of handle 100, the fake's first handle.
const Calls kFreeWait{"Sleep 500", "MoveFileA tvk.exe -> tvk.exe",
                      "CreateFileA tvk.exe 80000000 1 3 80", "CloseHandle 100"};

// Takes calls by value so the shared kFreeWait stays unchanged.
Calls Then(Calls calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

class ProcessBatchFileTest : public testing::Test {
protected:
    // Every test needs the executable present, so the wait's rename and open find it.
    ProcessBatchFileTest() { platform.AddFile("tvk.exe"); }
    FakePlatform platform;
};

TEST_F(ProcessBatchFileTest, EmptyBatchFileIsClosedThenDeleted) {
    platform.AddFile("batch.txt", "");
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "batch.txt"), 0);
    // Even an empty batch file is opened and closed before it is deleted.
    EXPECT_EQ(platform.calls, Then(kFreeWait, {"OpenInputFile batch.txt", "Close batch.txt",
                                               "DeleteFileA batch.txt"}));
    EXPECT_FALSE(platform.Exists("batch.txt"));
}

TEST_F(ProcessBatchFileTest, LinesApplyInFileOrder) {
    // Mixed \r\n and \n endings, a blank line and an unknown "noise" line produce no calls of
    // their own.
    platform.AddFile("batch.txt", "REN|a.txt|b.txt\r\nnoise\n\nDEL|b.txt");
    platform.AddFile("a.txt", "new");
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "batch.txt"), 0);
    // Each line first opens its target. The REN's open of the missing b.txt fails and logs no
    // Close. The DEL's open succeeds, and its Close comes before DeleteFileA, which the fake
    // refuses while a stream is open.
    EXPECT_EQ(platform.calls,
              Then(kFreeWait, {"OpenInputFile batch.txt", "OpenInputFile b.txt",
                               "MoveFileA a.txt -> b.txt", "OpenInputFile b.txt", "Close b.txt",
                               "DeleteFileA b.txt", "Close batch.txt", "DeleteFileA batch.txt"}));
    EXPECT_EQ(platform.Snapshot(), (Calls{"tvk.exe="}));
}

TEST_F(ProcessBatchFileTest, FailedWaitLeavesTheBatchFileUntouched) {
    platform.AddFile("batch.txt", "DEL|a.txt\n");
    platform.AddFile("a.txt");
    // This hold makes the self-rename of the wait fail, so the batch file is never opened and
    // nothing in it is applied.
    platform.Find("tvk.exe")->hold = FakePlatform::Hold::kNoDeleteSharing;
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "batch.txt"), 1);
    EXPECT_TRUE(platform.CallsNamed("OpenInputFile").empty());
    EXPECT_EQ(platform.CallsNamed("MessageBoxA").size(), 1u);
    EXPECT_TRUE(platform.Exists("a.txt"));
    EXPECT_TRUE(platform.Exists("batch.txt"));
}

TEST_F(ProcessBatchFileTest, BatchFileThatDoesNotOpenIsReported) {
    // A percent sign in the path reaches the box unchanged.
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "C:\\50%s batch.txt"), 1);
    EXPECT_EQ(platform.calls,
              Then(kFreeWait, {"OpenInputFile C:\\50%s batch.txt",
                               "MessageBoxA Error reading batch file: C:\\50%s batch.txt | lunmark | 10"}));
}

TEST_F(ProcessBatchFileTest, DeletingTheBatchFileItselfFailsUntilTheEnd) {
    // The first line's delete fails because the batch file's own stream is still open. The next
    // line still applies, and the final delete succeeds after Close.
    platform.AddFile("batch.txt", "DEL|batch.txt\nDEL|a.txt\n");
    platform.AddFile("a.txt");
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "batch.txt"), 0);
    EXPECT_FALSE(platform.Exists("a.txt"));
    EXPECT_FALSE(platform.Exists("batch.txt"));
}

TEST_F(ProcessBatchFileTest, BatchFileThatCannotBeDeletedStillGivesZero) {
    platform.AddFile("batch.txt", "DEL|a.txt\n");
    // The read-only batch file survives its DeleteFileA, yet the result is 0 and no box is shown.
    platform.Find("batch.txt")->readOnly = true;
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "batch.txt"), 0);
    EXPECT_TRUE(platform.Exists("batch.txt"));
    EXPECT_TRUE(platform.CallsNamed("MessageBoxA").empty());
}

TEST_F(ProcessBatchFileTest, ReadErrorKeepsTheBatchFileAndAppliesNoCutLine) {
    platform.AddFile("batch.txt", "DEL|a.txt\nDEL|b.txt\nDEL|c.txt\n");
    platform.AddFile("a.txt");
    platform.AddFile("b.txt");
    platform.AddFile("c.txt");
    platform.AddFile("b");  // what the cut line "DEL|b" would delete
    platform.readChunk = 4;
    // With 4-byte reads, bytes 0 to 15 arrive and end in "DEL|b.", and the read that would reach
    // byte 20 fails.
    platform.readErrorAfter = 16;  // inside the second line, after "DEL|b"
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "batch.txt"), 1);
    EXPECT_FALSE(platform.Exists("a.txt"));
    EXPECT_TRUE(platform.Exists("b"));
    EXPECT_TRUE(platform.Exists("b.txt"));
    EXPECT_TRUE(platform.Exists("c.txt"));
    EXPECT_TRUE(platform.Exists("batch.txt"));
    // Only the complete first line is applied, and the partial "DEL|b" is not, so the file "b"
    // survives.
    EXPECT_EQ(platform.CallsNamed("DeleteFileA"), (Calls{"DeleteFileA a.txt"}));
    EXPECT_EQ(platform.CallsNamed("MessageBoxA"),
              (Calls{"MessageBoxA Error reading batch file: batch.txt | lunmark | 10"}));
}

TEST_F(ProcessBatchFileTest, ReadErrorClosesTheBatchFileBeforeTheBox) {
    // The box holds the run: until the batch file is closed, nobody can delete
    // or replace it.
    platform.AddFile("batch.txt", "DEL|a.txt\n");
    platform.AddFile("a.txt");
    // With a limit of 0, the first read of the 10-byte file already fails.
    platform.readErrorAfter = 0;
    EXPECT_EQ(ProcessBatchFile(platform, "tvk.exe", "batch.txt"), 1);
    EXPECT_EQ(platform.calls,
              Then(kFreeWait, {"OpenInputFile batch.txt", "Close batch.txt",
                               "MessageBoxA Error reading batch file: batch.txt | lunmark | 10"}));
}

}  // namespace
