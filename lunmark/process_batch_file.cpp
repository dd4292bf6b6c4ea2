#include "process_batch_file.h"

#include <memory>
#include <new>

#include "apply_batch_line.h"
#include "batch_reader.h"
#include "format_string.h"
#include "message.h"
#include "split_fields.h"
#include "wait_for_executable.h"

namespace {

void ShowBatchFileFailure(Platform& platform, const TextString& batchFilePath) {
    ShowFailure(platform, FormatString(TextString("Error reading batch file: %s"), batchFilePath));
}

// Reads and applies the lines one by one. Returns false when the reading
// stopped short of the end of the file: at a read error, or at a line too long
// for memory, while it was read, split or copied for its calls, which it has
// then not made yet. The line's memory is released at once, for the box and
// the restart that follow.
bool ApplyLines(Platform& platform, BatchReader& reader, TextString& line, FieldList& fields,
                TextString& sourcePath, TextString& targetPath) {
    try {
        for (;;) {
            const BatchReader::Result result = reader.ReadLine(line);
            if (result == BatchReader::Result::kEnd) return true;
            if (result == BatchReader::Result::kError) return false;
            SplitFields(fields, line);
            ApplyBatchLine(platform, fields, sourcePath, targetPath);
        }
    } catch (const std::bad_alloc&) {
        TextString().swap(line);
        FieldList().swap(fields);
        return false;
    }
}

int ApplyBatchFile(Platform& platform, const TextString& batchFilePath, FieldList& fields,
                   TextString& sourcePath, TextString& targetPath) {
    TextString line;
    std::unique_ptr<InputFile> batchStream = platform.OpenInputFile(batchFilePath);
    if (!batchStream) {
        ShowBatchFileFailure(platform, batchFilePath);
        return 1;
    }
    BatchReader reader(*batchStream);
    const bool readToTheEnd = ApplyLines(platform, reader, line, fields, sourcePath, targetPath);
    // The stream does not share deletion: the file must be closed before it
    // can be deleted, and before a box holds the run.
    batchStream->Close();
    if (!readToTheEnd) {
        // The lines after the stop were never applied: the batch file stays
        // for the next run, and Tarvek is still started again.
        ShowBatchFileFailure(platform, batchFilePath);
        return 1;
    }
    // A batch file that cannot be deleted is not reported.
    platform.DeleteFileA(batchFilePath);
    return 0;
}

}  // namespace

int ProcessBatchFile(Platform& platform, TextString exePath, TextString batchFilePath) {
    FieldList fields;
    TextString sourcePath;
    TextString targetPath;
    if (!WaitForExecutable(platform, exePath)) return 1;
    return ApplyBatchFile(platform, batchFilePath, fields, sourcePath, targetPath);
}
