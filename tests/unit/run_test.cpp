/*
 * Checks RunLunmark, the entry point that takes argc and argv. Fewer than four arguments give one
 * box and no other call. Otherwise the batch file named by the third argument is processed against
 * the executable named by the first, then the executable is restarted with the second argument as
 * the susp file, even when the processing failed. The exit code is 1 if any step failed.
 */
#include "run.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace {

using Calls = std::vector<std::string>;

const char kTooFew[] = "MessageBoxA This application has to be launched from Tarvek! | lunmark | 10";
const char kRestart[] = "CreateProcessA \"tvk.exe\" --suspfile=\"s.susp\"";

// Passing the vector's size as argc keeps the count in step with the array.
int RunWith(FakePlatform& platform, std::vector<const char*> arguments) {
    return RunLunmark(platform, static_cast<int>(arguments.size()), arguments.data());
}

TEST(RunTest, TooFewArgumentsShowOneBoxAndDoNothingElse) {
    for (std::vector<const char*> arguments :
         {std::vector<const char*>{"lunmark.exe"}, {"lunmark.exe", "a"}, {"lunmark.exe", "a", "b"}}) {
        FakePlatform platform;
        EXPECT_EQ(RunWith(platform, arguments), 1);
        EXPECT_EQ(platform.calls, (Calls{kTooFew}));
    }
}

// Each row of the exit-code table: what went wrong, the exit code, the boxes.
struct OutcomeCase {
    const char* name;
    bool executableHeld;
    bool batchFileMissing;
    bool restartFails;
    int exitCode;
    std::vector<std::string> boxes;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class RunOutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(RunOutcomeTest, ExitCodeAndBoxesInOrder) {
    const OutcomeCase& c = GetParam();
    FakePlatform platform;
    platform.AddFile("tvk.exe");
    if (c.executableHeld) platform.Find("tvk.exe")->hold = FakePlatform::Hold::kNoDeleteSharing;
    if (!c.batchFileMissing) platform.AddFile("batch.txt");
    platform.createProcessFails = c.restartFails;
    // 740 appears only in the text of the box shown when the restart fails.
    platform.lastError = 740;

    EXPECT_EQ(RunWith(platform, {"lunmark.exe", "tvk.exe", "s.susp", "batch.txt"}), c.exitCode);

    // The boxes in their order, and the restart after any box of the batch
    // processing: only the restart's own box may follow it.
    Calls boxesAndRestart;
    for (const std::string& call : platform.calls) {
        // Strips the 12-character "MessageBoxA " prefix so the strings compare with the table's
        // box texts.
        if (call.rfind("MessageBoxA ", 0) == 0) boxesAndRestart.push_back(call.substr(12));
        if (call.rfind("CreateProcessA ", 0) == 0) boxesAndRestart.push_back("<restart>");
    }
    Calls expected = c.boxes;
    // When the restart fails, its own box comes last, so "<restart>" goes before it: {kInUse,
    // kNoStart} becomes {kInUse, <restart>, kNoStart}. Otherwise "<restart>" is appended.
    expected.insert(expected.begin() + (c.restartFails ? expected.size() - 1 : expected.size()),
                    "<restart>");
    EXPECT_EQ(boxesAndRestart, expected);
}

const char kInUse[] =
    "It is impossible to access to application tvk.exe.\nYou must close other opened sessions of "
    "Tarvek. | lunmark | 10";
const char kNoBatch[] = "Error reading batch file: batch.txt | lunmark | 10";
const char kNoStart[] = "CreateProcess TVK failed Error: 740 | lunmark | 10";

INSTANTIATE_TEST_SUITE_P(
    Table, RunOutcomeTest,
    testing::Values(OutcomeCase{"AllWell", false, false, false, 0, {}},
                    OutcomeCase{"ExecutableInUse", true, false, false, 1, {kInUse}},
                    OutcomeCase{"BatchFileMissing", false, true, false, 1, {kNoBatch}},
                    OutcomeCase{"RestartFails", false, false, true, 1, {kNoStart}},
                    OutcomeCase{"InUseAndRestartFails", true, false, true, 1, {kInUse, kNoStart}},
                    OutcomeCase{"NoBatchAndRestartFails", false, true, true, 1, {kNoBatch, kNoStart}}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

TEST(RunTest, ArgumentsAfterTheThirdAreNeverRead) {
    FakePlatform platform;
    platform.AddFile("tvk.exe");
    platform.AddFile("batch.txt");
    // A dangling pointer here would crash a program that read it.
    const char* arguments[] = {"lunmark.exe", "tvk.exe", "s.susp", "batch.txt",
                               reinterpret_cast<const char*>(1)};
    // argc is 5, yet only the first four entries may be read.
    EXPECT_EQ(RunLunmark(platform, 5, arguments), 0);
    EXPECT_EQ(platform.calls.back(), kRestart);
}

TEST(RunTest, EmptyArgumentsCount) {
    FakePlatform platform;
    EXPECT_EQ(RunWith(platform, {"lunmark.exe", "", "", ""}), 1);
    // An empty executable path never passes the wait, which pauses 11 times. An empty batch path
    // also fails, and the restart still runs with empty quotes.
    EXPECT_EQ(platform.CallsNamed("Sleep").size(), 11u);
    EXPECT_EQ(platform.calls.back(), "CreateProcessA \"\" --suspfile=\"\"");
}

}  // namespace
