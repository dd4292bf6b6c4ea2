// Stands in for the updater in the end-to-end tests: records how it was
// started in "<its own path>.record" and ends. Only Windows' own calls, so
// nothing it does can hide what the program under test passed to it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// What the parent's STARTUPINFOA left for this process, one "startup.NAME="
// line each; a missing text is recorded as "(null)".
void RecordStartupInfo(std::FILE* out) {
    STARTUPINFOA info;
    GetStartupInfoA(&info);
    const auto text = [](const char* value) { return value ? value : "(null)"; };
    std::fprintf(out, "startup.dwFlags=%lu\n", static_cast<unsigned long>(info.dwFlags));
    std::fprintf(out, "startup.wShowWindow=%u\n", static_cast<unsigned>(info.wShowWindow));
    std::fprintf(out, "startup.lpTitle=%s\n", text(info.lpTitle));
    std::fprintf(out, "startup.lpDesktop=%s\n", text(info.lpDesktop));
    std::fprintf(out, "startup.cbReserved2=%u\n", static_cast<unsigned>(info.cbReserved2));
    std::fprintf(out, "startup.dwX=%lu\n", static_cast<unsigned long>(info.dwX));
    std::fprintf(out, "startup.dwY=%lu\n", static_cast<unsigned long>(info.dwY));
    std::fprintf(out, "startup.dwXSize=%lu\n", static_cast<unsigned long>(info.dwXSize));
    std::fprintf(out, "startup.dwYSize=%lu\n", static_cast<unsigned long>(info.dwYSize));
    std::fprintf(out, "startup.dwXCountChars=%lu\n", static_cast<unsigned long>(info.dwXCountChars));
    std::fprintf(out, "startup.dwYCountChars=%lu\n", static_cast<unsigned long>(info.dwYCountChars));
    std::fprintf(out, "startup.dwFillAttribute=%lu\n", static_cast<unsigned long>(info.dwFillAttribute));
}

}  // namespace

int main(int argc, char** argv) {
    char self[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, self, sizeof self);
    if (length == 0 || length >= sizeof self) return 2;
    const std::string record = std::string(self, length) + ".record";
    const std::string partial = record + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) return 2;
    std::fprintf(out, "commandLine=%s\n", GetCommandLineA());
    std::fprintf(out, "argc=%d\n", argc);
    for (int i = 0; i < argc; ++i) std::fprintf(out, "argv[%d]=%s\n", i, argv[i]);
    RecordStartupInfo(out);
    std::fclose(out);
    // Renamed into place once complete, so a reader never sees half a record.
    return MoveFileA(partial.c_str(), record.c_str()) ? 0 : 2;
}
