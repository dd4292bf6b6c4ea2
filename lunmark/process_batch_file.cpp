#include "process_batch_file.h"

#include <memory>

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

int ApplyBatchFile(Platform& platform, const TextString& batchFilePath, FieldList& fields,
                   TextString& sourcePath, TextString& targetPath) {
    TextString line;
    std::unique_ptr<InputFile> batchStream = platform.OpenInputFile(batchFilePath);
    if (!batchStream) {
        ShowBatchFileFailure(platform, batchFilePath);
        return 1;
    }
    BatchReader reader(*batchStream);
    for (;;) {
        const BatchReader::Result result = reader.ReadLine(line);
        if (result == BatchReader::Result::kEnd) break;
        if (result == BatchReader::Result::kError) {
            // A read error is no end of the file: the lines after it were never
            // applied, so the batch file stays for the next run.
            batchStream->Close();
            ShowBatchFileFailure(platform, batchFilePath);
            return 1;
        }
        SplitFields(fields, line);
        ApplyBatchLine(platform, fields, sourcePath, targetPath);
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
