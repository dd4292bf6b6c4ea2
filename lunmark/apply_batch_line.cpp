#include "apply_batch_line.h"

namespace {

// The file functions take a path only up to its first zero byte, so such a
// field would name another file than the one it spells.
bool HoldsZeroByte(const TextString& path) {
    return path.find('\0') != TextString::npos;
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
    // fields falls through to the "DEL" test, which it fails.
    if (fields.size() > 2 && fields[0] == "REN") {
        sourcePath = fields[1];
        targetPath = fields[2];
        if (HoldsZeroByte(sourcePath) || HoldsZeroByte(targetPath)) return;
        Rename(platform, sourcePath, targetPath);
    } else if (fields.size() > 1 && fields[0] == "DEL") {
        targetPath = fields[1];
        if (HoldsZeroByte(targetPath)) return;
        if (CanOpenForReading(platform, targetPath)) platform.DeleteFileA(targetPath);
    }
}
