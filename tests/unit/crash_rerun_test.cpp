// The program keeps no record of its progress: a run cut short leaves the
// batch file in place, and the next run applies it again from its first
// line. Cutting a run after every single platform call, then running the same
// batch again to its end, must lose no file and end as a run never cut.
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "run.h"

namespace {

using Lines = std::vector<std::string>;

const char* const kArguments[] = {"lunmark.exe", "tvk.exe", "s.susp", "batch.txt"};
const Lines kLineKinds = {"REN|a|b", "REN|b|a", "REN|b|c", "REN|c|a", "REN|a|a",
                          "REN|A|a", "DEL|a",   "DEL|b",   "noise"};
const char* const kNames[] = {"a", "b", "c"};

std::string Join(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Where a name becomes the target of a rename after an earlier line deleted
// it or moved it away, running the batch again repeats that earlier line on
// the file that the rename put there.
bool ReusesAVacatedName(const Lines& lines) {
    std::set<char> vacated;
    for (const std::string& line : lines) {
        if (line.rfind("DEL|", 0) == 0) vacated.insert(line[4]);
        if (line.rfind("REN|", 0) == 0) {
            const char source = static_cast<char>(std::tolower(line[4]));
            const char target = line[6];
            if (vacated.count(target)) return true;
            if (source != target) vacated.insert(source);
        }
    }
    return false;
}

void SetUp(FakePlatform& platform, const Lines& lines, unsigned present) {
    platform.AddFile("tvk.exe");
    platform.AddFile("batch.txt", Join(lines));
    for (unsigned i = 0; i < 3; ++i) {
        // Each file's content is unique, so a lost file shows as lost content.
        if (present & (1u << i)) platform.AddFile(kNames[i], std::string("content of ") + kNames[i]);
    }
}

std::multiset<std::string> Contents(const std::vector<std::string>& snapshot) {
    std::multiset<std::string> contents;
    for (const std::string& entry : snapshot) contents.insert(entry.substr(entry.find('=') + 1));
    return contents;
}

void CheckEveryCut(const Lines& lines, unsigned present) {
    FakePlatform whole;
    SetUp(whole, lines, present);
    RunLunmark(whole, 4, kArguments);
    const std::vector<std::string> expected = whole.Snapshot();
    const std::size_t callsOfAWholeRun = whole.PlatformCalls();

    for (std::size_t cut = 0; cut < callsOfAWholeRun; ++cut) {
        FakePlatform platform;
        SetUp(platform, lines, present);
        platform.callLimit = cut;
        EXPECT_THROW(RunLunmark(platform, 4, kArguments), RunCut);
        platform.callLimit = static_cast<std::size_t>(-1);
        RunLunmark(platform, 4, kArguments);

        const std::vector<std::string> after = platform.Snapshot();
        const std::multiset<std::string> contentsAfter = Contents(after);
        for (const std::string& content : Contents(expected)) {
            ASSERT_TRUE(contentsAfter.count(content) != 0)
                << "lost \"" << content << "\" cutting after " << cut << " calls of\n"
                << Join(lines) << "with files (1 a, 2 b, 4 c) " << present;
        }
        ASSERT_EQ(after, expected) << "cutting after " << cut << " calls of\n"
                                   << Join(lines) << "with files (1 a, 2 b, 4 c) " << present;
    }
}

// Every batch of one to three lines of these kinds, over every set of files.
std::vector<Lines> ShortBatches() {
    std::vector<Lines> batches{{}};
    std::vector<Lines> shorter{{}};
    for (int length = 1; length <= 3; ++length) {
        std::vector<Lines> longer;
        for (const Lines& start : shorter) {
            for (const std::string& line : kLineKinds) {
                Lines lines = start;
                lines.push_back(line);
                longer.push_back(lines);
            }
        }
        batches.insert(batches.end(), longer.begin(), longer.end());
        shorter = longer;
    }
    return batches;
}

TEST(CrashRerunTest, EveryCutOfEveryShortBatchEndsAsAWholeRun) {
    std::size_t checked = 0;
    for (const Lines& lines : ShortBatches()) {
        if (ReusesAVacatedName(lines)) continue;
        ++checked;
        for (unsigned present = 0; present < 8; ++present) CheckEveryCut(lines, present);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(checked, 300u);  // the filter leaves most batches in
}

}  // namespace
