// Holds a file open the way another process would, for the end-to-end tests:
//   holder PATH ACCESS SHARE MILLISECONDS READYFILE
// ACCESS and SHARE are letters: r read, w write, d delete (share only), or
// "-" for none. Once the file is open it creates READYFILE, holds the file for
// MILLISECONDS and lets go. Exit code 0, or 2 when the open failed.
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

DWORD Access(const char* letters) {
    DWORD access = 0;
    if (std::strchr(letters, 'r')) access |= GENERIC_READ;
    if (std::strchr(letters, 'w')) access |= GENERIC_WRITE;
    return access;
}

DWORD Share(const char* letters) {
    DWORD share = 0;
    if (std::strchr(letters, 'r')) share |= FILE_SHARE_READ;
    if (std::strchr(letters, 'w')) share |= FILE_SHARE_WRITE;
    if (std::strchr(letters, 'd')) share |= FILE_SHARE_DELETE;
    return share;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return 3;
    HANDLE file = CreateFileA(argv[1], Access(argv[2]), Share(argv[3]), nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE ready = CreateFileA(argv[5], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready != INVALID_HANDLE_VALUE) {
        const char* text = file == INVALID_HANDLE_VALUE ? "failed" : "held";
        DWORD written = 0;
        WriteFile(ready, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
        CloseHandle(ready);
    }
    if (file == INVALID_HANDLE_VALUE) return 2;
    Sleep(static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
    CloseHandle(file);
    return 0;
}
