/*
 * Checks ApplyBatchLine against FakePlatform. The parameterized cases compare, for each field
 * list, the exact ordered record of platform calls. The effect tests then check which files are
 * left with which content, and what the line writes into the sourcePath and targetPath outputs.
 */
#include "apply_batch_line.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace {

using Calls = std::vector<std::string>;

// One case: the fields handed to ApplyBatchLine and the fake's expected call record. PrintTo makes
// gtest print the case name rather than the struct's bytes.
struct LineCase {
    const char* name;
    FieldList fields;
    Calls calls;
    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

// Every file of the fixture: source a.txt and target b.txt both exist.
class ApplyBatchLineTest : public testing::TestWithParam<LineCase> {};

// The path outputs start as stale text, and this test looks only at the calls; the effect tests
// below check what the outputs end up holding.
TEST_P(ApplyBatchLineTest, MakesExactlyTheseCalls) {
    FakePlatform platform;
    platform.AddFile("a.txt", "new");
    platform.AddFile("b.txt", "old");
    TextString sourcePath = "stale source";
    TextString targetPath = "stale target";
    ApplyBatchLine(platform, GetParam().fields, sourcePath, targetPath);
    EXPECT_EQ(platform.calls, GetParam().calls);
}

// An existing target is first probed by an open and close, then replaced by MoveFileExA with flags
// 3, that is MOVEFILE_REPLACE_EXISTING (1) plus MOVEFILE_COPY_ALLOWED (2). A delete likewise
// probes its own path before DeleteFileA.
const Calls kReplace{"OpenInputFile b.txt", "Close b.txt", "MoveFileExA a.txt -> b.txt 3"};
const Calls kDelete{"OpenInputFile a.txt", "Close a.txt", "DeleteFileA a.txt"};
// The longest path that the file functions take, and one byte more.
const std::string kLongest = "a.txt" + std::string(32767 - 5, 'y');
// kLongest is 5 + 32,762 = 32,767 bytes and still reaches the platform; kOverlong, at 32,768, must
// make no call at all.
const std::string kOverlong = kLongest + "z";

// The verb must match "REN" or "DEL" exactly, so a lowercase verb, a trailing blank or CR, or a
// longer word each make no call. REN needs two paths and DEL one, and further fields are ignored.
// When the probe finds no file there is no Close, and the plain MoveFileA is chosen instead of the
// replace.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyBatchLineTest,
    testing::Values(
        LineCase{"RenameOverExistingTarget", {"REN", "a.txt", "b.txt"}, kReplace},
        LineCase{"RenameIgnoresFurtherFields", {"REN", "a.txt", "b.txt", "c.txt", "d"}, kReplace},
        LineCase{"RenameOntoMissingTarget", {"REN", "a.txt", "c.txt"},
                 {"OpenInputFile c.txt", "MoveFileA a.txt -> c.txt"}},
        LineCase{"RenameBothMissing", {"REN", "x.txt", "y.txt"},
                 {"OpenInputFile y.txt", "MoveFileA x.txt -> y.txt"}},
        LineCase{"RenameWithOnePathDoesNothing", {"REN", "a.txt"}, {}},
        LineCase{"Delete", {"DEL", "a.txt"}, kDelete},
        LineCase{"DeleteIgnoresFurtherFields", {"DEL", "a.txt", "b.txt"}, kDelete},
        LineCase{"DeleteMissing", {"DEL", "x.txt"}, {"OpenInputFile x.txt"}},
        LineCase{"VerbAlone", {"DEL"}, {}},
        LineCase{"NoFields", {}, {}},
        LineCase{"VerbCaseDiffers", {"del", "a.txt"}, {}},
        LineCase{"VerbWithBlank", {"DEL ", "a.txt"}, {}},
        LineCase{"VerbWithMore", {"DELETE", "a.txt"}, {}},
        LineCase{"VerbWithCarriageReturn", {"REN\r", "a.txt", "b.txt"}, {}},
        LineCase{"OtherVerb", {"MOV", "a.txt", "b.txt"}, {}},
        // The replace itself refuses these, and loses nothing.
        LineCase{"RenameFromMissingSource", {"REN", "x.txt", "b.txt"},
                 {"OpenInputFile b.txt", "Close b.txt", "MoveFileExA x.txt -> b.txt 3"}},
        LineCase{"RenameOntoItself", {"REN", "b.txt", "b.txt"},
                 {"OpenInputFile b.txt", "Close b.txt", "MoveFileExA b.txt -> b.txt 3"}},
        LineCase{"ZeroByteInDeletePath", {"DEL", std::string("a.txt\0x", 7)}, {}},
        LineCase{"ZeroByteInRenameSource", {"REN", std::string("a.txt\0x", 7), "c.txt"}, {}},
        LineCase{"ZeroByteInRenameTarget", {"REN", "a.txt", std::string("b.txt\0x", 7)}, {}},
        // No file function takes a path this long; under Wine it would name
        // the file that its first bytes spell.
        LineCase{"OverlongDeletePath", {"DEL", kOverlong}, {}},
        LineCase{"OverlongRenameSource", {"REN", kOverlong, "c.txt"}, {}},
        LineCase{"OverlongRenameTarget", {"REN", "a.txt", kOverlong}, {}},
        LineCase{"LongestDeletePath", {"DEL", kLongest}, {"OpenInputFile " + kLongest}},
        LineCase{"LongestRenamePaths", {"REN", kLongest, kLongest},
                 {"OpenInputFile " + kLongest, "MoveFileA " + kLongest + " -> " + kLongest}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// After the replace only b.txt remains, holding the source's content, and the two outputs hold the
// line's source and target paths.
TEST(ApplyBatchLineEffectTest, RenameReplacesTheTarget) {
    FakePlatform platform;
    platform.AddFile("a.txt", "new");
    platform.AddFile("b.txt", "old");
    TextString sourcePath, targetPath;
    ApplyBatchLine(platform, {"REN", "a.txt", "b.txt"}, sourcePath, targetPath);
    EXPECT_EQ(platform.Snapshot(), (Calls{"b.txt=new"}));
    EXPECT_EQ(sourcePath, "a.txt");
    EXPECT_EQ(targetPath, "b.txt");
}

// Whatever keeps the replace from happening, both files stay as they were.
TEST(ApplyBatchLineEffectTest, ARenameThatCannotReplaceLosesNothing) {
    using Hold = FakePlatform::Hold;
    // The holds and the read-only flag set on the two files before the line runs, and the calls
    // they must lead to.
    struct Case {
        const char* name;
        Hold sourceHold;
        Hold targetHold;
        bool targetReadOnly;
        Calls calls;
    };
    // In the first three cases the probe opens b.txt, so the replace is tried and refused. A
    // target held without read sharing cannot be probed, so the plain MoveFileA is chosen, and it
    // fails because b.txt exists.
    const Case cases[] = {
        {"source held without delete sharing", Hold::kNoDeleteSharing, Hold::kNone, false, kReplace},
        {"target held sharing deletion", Hold::kNone, Hold::kWriting, false, kReplace},
        {"target read-only", Hold::kNone, Hold::kNone, true, kReplace},
        {"target held without read sharing", Hold::kNone, Hold::kNoReadSharing, false,
         {"OpenInputFile b.txt", "MoveFileA a.txt -> b.txt"}},
    };
    // Each case builds a fresh platform so that no hold or flag carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.AddFile("a.txt", "new");
        platform.AddFile("b.txt", "old");
        platform.Find("a.txt")->hold = c.sourceHold;
        platform.Find("b.txt")->hold = c.targetHold;
        platform.Find("b.txt")->readOnly = c.targetReadOnly;
        TextString sourcePath, targetPath;
        ApplyBatchLine(platform, {"REN", "a.txt", "b.txt"}, sourcePath, targetPath);
        EXPECT_EQ(platform.calls, c.calls);
        EXPECT_EQ(platform.Snapshot(), (Calls{"a.txt=new", "b.txt=old"}));
    }
}

// A directory does not open as an input file, so the probe fails, no DeleteFileA follows and the
// directory stays.
TEST(ApplyBatchLineEffectTest, DeleteLeavesADirectoryAlone) {
    FakePlatform platform;
    platform.AddDirectory("dir");
    TextString sourcePath, targetPath;
    ApplyBatchLine(platform, {"DEL", "dir"}, sourcePath, targetPath);
    EXPECT_EQ(platform.calls, (Calls{"OpenInputFile dir"}));
    EXPECT_TRUE(platform.Exists("dir"));
}

// DEL writes its path into targetPath and leaves sourcePath as the line before left it.
TEST(ApplyBatchLineEffectTest, DeleteKeepsTheSourcePathOfTheLineBefore) {
    FakePlatform platform;
    TextString sourcePath = "kept", targetPath;
    ApplyBatchLine(platform, {"DEL", "x"}, sourcePath, targetPath);
    EXPECT_EQ(sourcePath, "kept");
    EXPECT_EQ(targetPath, "x");
}

}  // namespace
