#pragma once

#include "platform.h"
#include "text_string.h"

// Starts the updater again with the susp-file path handed back to it. Returns
// false, after its failure message has been shown, when the start failed.
bool RestartUpdater(Platform& platform, const TextString& exePath,
                    const TextString& suspFilePath);
