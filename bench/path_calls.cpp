// Holds one long path and hands it to a single call, so that the benchmark can
// tell, from the peak of this process against the peak of one that makes no
// call, what memory that call takes for the path on its own account:
//   path_calls CALL LENGTH
// The path is a relative name of LENGTH bytes that names nothing ("absent-"
// and then x's), in a std::string as lunmark holds its paths. CALL is one of
//   none        nothing
//   ifstream    a std::ifstream opened on it, as lunmark's existence test does
//   widen       MultiByteToWideChar into a new buffer of its own, the step that
//               msvcrt's fopen takes before it opens the file by the wide name
//   ntpath      widen, then ntdll's RtlDosPathNameToNtPathName_U on the wide
//               name, the step that CreateFileW takes
//   createfilea, deletefilea, movefilea
//               the ANSI calls of kernel32 (the move goes to a short name that
//               names nothing either)
// A call that succeeds would have found something at the name: that ends the
// program with 1, so that the benchmark stops.
#include <windows.h>
#include <winternl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Keeps the wide copy alive up to the end, as the caller of a conversion does
// while it uses the result.
wchar_t* Widen(const std::string& path) {
    const int count = static_cast<int>(path.size() + 1);
    auto* wide = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * path.size() + sizeof(wchar_t)));
    if (wide == nullptr) std::exit(1);
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), count, wide, count);
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string call = argv[1];
    const std::size_t length = std::strtoull(argv[2], nullptr, 10);
    std::string path = "absent-";
    if (length < path.size()) return 2;
    path.append(length - path.size(), 'x');

    if (call == "none") {
    } else if (call == "ifstream") {
        std::ifstream stream(path.c_str(), std::ios::in | std::ios::binary);
    } else if (call == "widen") {
        volatile wchar_t* wide = Widen(path);
        (void)wide;
    } else if (call == "ntpath") {
        UNICODE_STRING ntPath;
        // Fails for a name this long: a native path is limited to 32767
        // characters. Only its result's low byte is set under Wine.
        RtlDosPathNameToNtPathName_U(Widen(path), &ntPath, nullptr, nullptr);
    } else if (call == "createfilea") {
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return 1;
    } else if (call == "deletefilea") {
        if (DeleteFileA(path.c_str())) return 1;
    } else if (call == "movefilea") {
        if (MoveFileA(path.c_str(), "absent-target")) return 1;
    } else {
        return 2;
    }
    return 0;
}
