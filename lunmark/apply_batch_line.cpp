#include "apply_batch_line.h"

namespace {

// The longest path, in bytes, that reaches the file functions: no Windows file
// function takes a path of more than 32,767 characters.
constexpr std::size_t kLongestPath = 32767;

// Whether the file functions would act on the file that `path` spells. They
// take a path only up to its first zero byte, so such a field would name
// another file. A longer path than kLongestPath fails at once on Windows, but
// Wine's ANSI calls count a path's bytes in 16 bits, so there it names the
// file that its first few bytes spell, or faults while converting it.
bool NamesItsFile(const TextString& path) {
    return path.size() <= kLongestPath && path.find('\0') == TextString::npos;
}

// A target that is there is replaced in one call, which either puts the
// source in its place or leaves both files as they were: deleting the target
// first would lose it whenever the move then failed (a missing or held
// source, a target whose deletion is only pending, a run cut in between).
// The copy flag keeps the plain move's reach across volumes.
void Rename(Platform& platform, const TextString& sourcePath, const TextString& targetPath) {
    // Neither outcome is examined: a line that fails changes nothing.
    if (CanOpenForReading(platform, targetPath)) {
        platform.MoveFileExA(sourcePath, targetPath,
                             win32::kMovefileReplaceExisting | win32::kMovefileCopyAllowed);
    } else {
        platform.MoveFileA(sourcePath, targetPath);
    }
}

}  // namespace

bool CanOpenForReading(Platform& platform, const TextString& path) {
    return platform.OpenInputFile(path) != nullptr;
}

void ApplyBatchLine(Platform& platform, const FieldList& fields, TextString& sourcePath,
                    TextString& targetPath) {
    // The count is tested before the verb, so a "REN" line with too few
    // fields falls through to the "DEL" test, which it fails. A line with a
    // path that names no file of its own does nothing; the paths are tested
    // before they are copied, so a long field is never copied again.
    if (fields.size() > 2 && fields[0] == "REN") {
        if (!NamesItsFile(fields[1]) || !NamesItsFile(fields[2])) return;
        sourcePath = fields[1];
        targetPath = fields[2];
        Rename(platform, sourcePath, targetPath);
    } else if (fields.size() > 1 && fields[0] == "DEL") {
        if (!NamesItsFile(fields[1])) return;
        targetPath = fields[1];
        if (CanOpenForReading(platform, targetPath)) platform.DeleteFileA(targetPath);
    }
}
