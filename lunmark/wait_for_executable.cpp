#include "wait_for_executable.h"

#include <cstdint>

#include "format_string.h"
#include "message.h"

namespace {

constexpr std::uint32_t kLastAttempt = 10;  // attempts 0 to 10: eleven in all
constexpr std::uint32_t kPauseMilliseconds = 500;

// Renaming a file onto its own name fails while another process holds it
// without sharing deletion; the open for reading that lets others only read
// fails while a holder writes to it. Both pass once the updater has let go.
bool IsExecutableReleased(Platform& platform, const TextString& exePath) {
    if (!platform.MoveFileA(exePath, exePath)) return false;
    const Platform::FileHandle handle =
        platform.CreateFileA(exePath, win32::kGenericRead, win32::kFileShareRead,
                             win32::kOpenExisting, win32::kFileAttributeNormal);
    if (handle == Platform::kInvalidHandle) return false;
    platform.CloseHandle(handle);
    return true;
}

}  // namespace

bool WaitForExecutable(Platform& platform, const TextString& exePath) {
    std::uint32_t attempt = 0;
    while (attempt++ <= kLastAttempt) {
        // The pause comes first: the updater has only just started us and is
        // still on its way out.
        platform.Sleep(kPauseMilliseconds);
        if (IsExecutableReleased(platform, exePath)) return true;
    }
    ShowFailure(platform,
                FormatString(TextString("It is impossible to access to application %s.\n"
                                        "You must close other opened sessions of Tarvek."),
                             exePath));
    return false;
}
