// Stands in for the updater in the end-to-end tests: records how it was
// started in "<its own path>.record" and ends. Only Windows' own calls, so
// nothing it does can hide what the program under test passed to it.
#include <windows.h>

#include <cstdio>
#include <string>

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
    std::fclose(out);
    // Renamed into place once complete, so a reader never sees half a record.
    return MoveFileA(partial.c_str(), record.c_str()) ? 0 : 2;
}
