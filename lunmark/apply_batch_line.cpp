#include "apply_batch_line.h"

namespace {

// The file functions take a path only up to its first zero byte, so such a
// field would name another file than the one it spells.
bool HoldsZeroByte(const TextString& path) {
    return path.find('\0') != TextString::npos;
}

// Deleting the target makes sense only if the move that follows can put the
// source in its place: the source must exist and be another file. Paths are
// compared by the file they reach, so a difference in case or a relative
// against an absolute spelling still counts as the same file.
bool CanReplaceTarget(Platform& platform, const TextString& sourcePath,
                      const TextString& targetPath) {
    const auto source = platform.IdentifyFile(sourcePath);
    if (!source) return false;
    const auto target = platform.IdentifyFile(targetPath);
    return target && !(*source == *target);
}

void Rename(Platform& platform, const TextString& sourcePath, const TextString& targetPath) {
    if (CanOpenForReading(platform, targetPath)) {
        // Otherwise the target would be deleted and nothing would take its
        // place: such a line changes nothing.
        if (!CanReplaceTarget(platform, sourcePath, targetPath)) return;
        // The plain move fails onto an existing file; the deletion is what
        // lets it replace the target. Neither outcome is examined.
        platform.DeleteFileA(targetPath);
    }
    platform.MoveFileA(sourcePath, targetPath);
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
