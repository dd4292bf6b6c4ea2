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

// Stops the reading short: the lines before have been applied, this one and
// those after it are not, so the batch file stays for the next run. The box
// holds the run, and nobody can delete or replace the batch file while it is
// open: it is closed first.
int StopReading(Platform& platform, InputFile& batchStream, const TextString& batchFilePath) {
    batchStream.Close();
    ShowBatchFileFailure(platform, batchFilePath);
    return 1;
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
    try {
        for (;;) {
            const BatchReader::Result result = reader.ReadLine(line);
            if (result == BatchReader::Result::kEnd) break;
            // A read error is no end of the file.
            if (result == BatchReader::Result::kError) {
                return StopReading(platform, *batchStream, batchFilePath);
            }
            SplitFields(fields, line);
            ApplyBatchLine(platform, fields, sourcePath, targetPath);
        }
    } catch (const std::bad_alloc&) {
        // A line too long for memory, while it is read, split or copied for its
        // calls, which it has not made yet: a read error, not the end of the
        // run, so Tarvek is still started again. The line's memory goes first,
        // for the box and the restart.
        TextString().swap(line);
        FieldList().swap(fields);
        return StopReading(platform, *batchStream, batchFilePath);
    }
    // The stream does not share deletion: the file must be closed before it
    // can be deleted. A batch file that cannot be deleted is not reported.
    batchStream->Close();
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
