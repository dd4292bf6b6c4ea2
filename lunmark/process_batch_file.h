#pragma once

#include "platform.h"
#include "text_string.h"

// Waits until the updater's executable is released, then applies the batch
// file line by line and deletes it. Returns 0 when the batch file was read to
// its end; 1, after exactly one failure message, when the executable stayed in
// use or the batch file could not be read.
int ProcessBatchFile(Platform& platform, TextString exePath, TextString batchFilePath);
