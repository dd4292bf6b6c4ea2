#include "run.h"

#include "message.h"
#include "process_batch_file.h"
#include "restart_updater.h"
#include "text_string.h"

int RunLunmark(Platform& platform, int argumentCount, const char* const* arguments) {
    // The count includes the program's own path; arguments after the third
    // are never read.
    if (argumentCount < 4) {
        ShowFailure(platform, TextString("This application has to be launched from Tarvek!"));
        return 1;
    }
    const TextString exePath(arguments[1]);
    const TextString suspFilePath(arguments[2]);
    const TextString batchFilePath(arguments[3]);

    int result = ProcessBatchFile(platform, exePath, batchFilePath);
    // The updater is started again whatever became of the batch file.
    if (!RestartUpdater(platform, exePath, suspFilePath)) result = 1;
    return result;
}
