/*
 * Checks RestartUpdater. It starts the executable with its path in quotes and a quoted --suspfile
 * argument. When the start fails, it reads the last error, shows it in one box and returns false.
 */
#include "restart_updater.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace {

using Calls = std::vector<std::string>;

TEST(RestartUpdaterTest, StartsTheUpdaterWithTheSuspFile) {
    FakePlatform platform;
    EXPECT_TRUE(RestartUpdater(platform, "C:\\Program Files\\Tarvek\\tvk.exe", "C:\\t\\s.susp"));
    EXPECT_EQ(platform.calls,
              (Calls{"CreateProcessA \"C:\\Program Files\\Tarvek\\tvk.exe\" "
                     "--suspfile=\"C:\\t\\s.susp\""}));
}

TEST(RestartUpdaterTest, PathsGoInExactlyAsReceived) {
    FakePlatform platform;
    // A trailing backslash goes in before the closing quote without escaping, and an empty susp
    // path gives empty quotes.
    RestartUpdater(platform, "C:\\dir\\", "");
    EXPECT_EQ(platform.calls, (Calls{"CreateProcessA \"C:\\dir\\\" --suspfile=\"\""}));
}

TEST(RestartUpdaterTest, FailedStartShowsTheErrorCode) {
    FakePlatform platform;
    platform.createProcessFails = true;
    platform.lastError = 2;
    EXPECT_FALSE(RestartUpdater(platform, "x.exe", "s"));
    EXPECT_EQ(platform.calls, (Calls{"CreateProcessA \"x.exe\" --suspfile=\"s\"", "GetLastError",
                                     "MessageBoxA CreateProcess TVK failed Error: 2 | lunmark | 10"}));
}

TEST(RestartUpdaterTest, ErrorCodeWithTopBitSetIsNegative) {
    FakePlatform platform;
    platform.createProcessFails = true;
    // 0xC0000005 is 3221225477, which is above INT32_MAX, so it is shown signed as 3221225477
    // minus 2^32, that is -1073741819.
    platform.lastError = 0xC0000005u;
    RestartUpdater(platform, "x.exe", "s");
    EXPECT_EQ(platform.calls.back(),
              "MessageBoxA CreateProcess TVK failed Error: -1073741819 | lunmark | 10");
}

}  // namespace
