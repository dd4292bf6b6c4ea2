/*
 * Checks WaitForExecutable against a FakePlatform that records each platform call as a string.
 * Each attempt sleeps 500, renames the executable onto itself and, only if that works, opens and
 * closes it, and a successful open ends the wait with true. After eleven failed attempts it shows
 * a message box naming the path and returns false. The tests vary how the fake holds the file and
 * when it lets go.
 */
#include "wait_for_executable.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace {

using Calls = std::vector<std::string>;

const char kExe[] = "C:\\Tarvek\\tvk.exe";
const char kOpen[] = "CreateFileA C:\\Tarvek\\tvk.exe 80000000 1 3 80";
const char kRename[] = "MoveFileA C:\\Tarvek\\tvk.exe -> C:\\Tarvek\\tvk.exe";
const char kMessage[] =
    "MessageBoxA It is impossible to access to application C:\\Tarvek\\tvk.exe.\n"
    "You must close other opened sessions of Tarvek. | lunmark | 10";

TEST(WaitForExecutableTest, FreeAtOnce) {
    FakePlatform platform;
    platform.AddFile(kExe);
    EXPECT_TRUE(WaitForExecutable(platform, kExe));
    EXPECT_EQ(platform.calls, (Calls{"Sleep 500", kRename, kOpen, "CloseHandle 100"}));
}

class ReleasedBeforeAttempt : public testing::TestWithParam<std::size_t> {};

TEST_P(ReleasedBeforeAttempt, GoesOnRightAfterThatAttempt) {
    const std::size_t k = GetParam();
    FakePlatform platform;
    platform.AddFile(kExe);
    // This hold makes the rename fail, and releaseDuringSleep frees heldPath during the k-th
    // sleep, so attempt k succeeds.
    platform.Find(kExe)->hold = FakePlatform::Hold::kNoDeleteSharing;
    platform.heldPath = kExe;
    platform.releaseDuringSleep = k;
    EXPECT_TRUE(WaitForExecutable(platform, kExe));

    Calls expected;
    // For k = 2, one failed sleep-and-rename pair comes before the successful sequence.
    for (std::size_t attempt = 1; attempt < k; ++attempt) {
        expected.insert(expected.end(), {"Sleep 500", kRename});
    }
    expected.insert(expected.end(), {"Sleep 500", kRename, kOpen, "CloseHandle 100"});
    EXPECT_EQ(platform.calls, expected);
}

// Values 1 and 11 are the first and last attempts the loop allows.
INSTANTIATE_TEST_SUITE_P(Attempts, ReleasedBeforeAttempt, testing::Values(1, 2, 6, 11));

TEST(WaitForExecutableTest, NeverReleasedGivesUpAfterElevenAttempts) {
    FakePlatform platform;
    platform.AddFile(kExe);
    platform.Find(kExe)->hold = FakePlatform::Hold::kNoDeleteSharing;
    EXPECT_FALSE(WaitForExecutable(platform, kExe));

    Calls expected;
    for (int attempt = 0; attempt < 11; ++attempt) expected.insert(expected.end(), {"Sleep 500", kRename});
    expected.push_back(kMessage);  // at once: no twelfth pause
    EXPECT_EQ(platform.calls, expected);
}

TEST(WaitForExecutableTest, RenamePassingAloneNeverEndsTheWait) {
    FakePlatform platform;
    platform.AddFile(kExe);
    // This hold lets the rename pass but makes the open fail, so every attempt also records an
    // open.
    platform.Find(kExe)->hold = FakePlatform::Hold::kWriting;
    EXPECT_FALSE(WaitForExecutable(platform, kExe));

    Calls expected;
    for (int attempt = 0; attempt < 11; ++attempt) {
        expected.insert(expected.end(), {"Sleep 500", kRename, kOpen});
    }
    expected.push_back(kMessage);
    EXPECT_EQ(platform.calls, expected);
}

TEST(WaitForExecutableTest, MissingExecutableNamesThePathUnchanged) {
    FakePlatform platform;
    // The path contains %s, and the message must repeat it verbatim rather than treat it as a
    // format.
    EXPECT_FALSE(WaitForExecutable(platform, "C:\\100%s\\t.exe"));
    EXPECT_EQ(platform.CallsNamed("Sleep").size(), 11u);
    EXPECT_EQ(platform.calls.back(),
              "MessageBoxA It is impossible to access to application C:\\100%s\\t.exe.\n"
              "You must close other opened sessions of Tarvek. | lunmark | 10");
}

}  // namespace
