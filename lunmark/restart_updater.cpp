#include "restart_updater.h"

#include <cstdint>

#include "format_string.h"
#include "message.h"

bool RestartUpdater(Platform& platform, const TextString& exePath,
                    const TextString& suspFilePath) {
    // The paths go in exactly as received: the updater splits this line by the
    // platform's standard rules and relies on nothing being escaped or added.
    TextString commandLine =
        FormatString(TextString("\"%s\" --suspfile=\"%s\""), exePath, suspFilePath);
    if (platform.CreateProcessA(commandLine)) {
        // The new process runs on by itself: it is not waited for, and its
        // handles close when this process ends.
        return true;
    }
    // Read before anything else can overwrite the thread's last error.
    const auto error = static_cast<std::int32_t>(platform.GetLastError());
    ShowFailure(platform, FormatString(TextString("CreateProcess TVK failed Error: %d"), error));
    return false;
}
