/*
 * Binds each Platform member to the Win32 call of the same name, turning TextString arguments into
 * C strings and Win32 results into bool or FileHandle. The static asserts tie the win32 constants
 * that the rest of the program passes to the values in windows.h, so a mismatch stops the build.
 * Input files are std::ifstream streams in binary mode handed out through InputFile. OpenInputFile
 * returns nullptr when the stream fails to open, and callers test a file's existence by that
 * pointer alone.
 */
#include "windows_platform.h"

#include <windows.h>

#include <cstring>
#include <fstream>

static_assert(win32::kGenericRead == GENERIC_READ);
static_assert(win32::kFileShareRead == FILE_SHARE_READ);
static_assert(win32::kOpenExisting == OPEN_EXISTING);
static_assert(win32::kFileAttributeNormal == FILE_ATTRIBUTE_NORMAL);
static_assert(win32::kMbOk == MB_OK);
static_assert(win32::kMbIconError == MB_ICONERROR);
static_assert(win32::kMovefileReplaceExisting == MOVEFILE_REPLACE_EXISTING);
static_assert(win32::kMovefileCopyAllowed == MOVEFILE_COPY_ALLOWED);
#ifdef _WIN64
static_assert(sizeof(STARTUPINFOA) == 104, "the x86_64 layout of STARTUPINFOA");
#else
static_assert(sizeof(STARTUPINFOA) == 68, "the 32-bit layout of STARTUPINFOA");
#endif

namespace {

HANDLE ToHandle(Platform::FileHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A standard input file stream with the stream's default protection (shared
// for reading and writing, not for deletion). It is opened in binary mode: the
// batch reader applies the text rules itself, the same on every platform;
// the mode does not change how the file is shared.
class StreamInputFile final : public InputFile {
public:
    explicit StreamInputFile(const TextString& name)
        : stream_(name.c_str(), std::ios::in | std::ios::binary) {}

    bool IsOpen() const { return stream_.is_open(); }

    // A short read still returns kData with the bytes it got. Only a read that yields no byte is
    // split by bad() into an error or the end, so an end-of-file or fail state on its own reads as
    // kEnd.
    ReadStatus Read(char* buffer, std::size_t capacity, std::size_t& count) override {
        stream_.read(buffer, static_cast<std::streamsize>(capacity));
        count = static_cast<std::size_t>(stream_.gcount());
        if (count > 0) return ReadStatus::kData;
        return stream_.bad() ? ReadStatus::kError : ReadStatus::kEnd;
    }

    void Close() override { stream_.close(); }

private:
    std::ifstream stream_;
};

}  // namespace

void WindowsPlatform::Sleep(std::uint32_t milliseconds) {
    ::Sleep(milliseconds);
}

bool WindowsPlatform::MoveFileA(const TextString& existingName, const TextString& newName) {
    return ::MoveFileA(existingName.c_str(), newName.c_str()) != 0;
}

bool WindowsPlatform::MoveFileExA(const TextString& existingName, const TextString& newName,
                                  std::uint32_t flags) {
    return ::MoveFileExA(existingName.c_str(), newName.c_str(), flags) != 0;
}

Platform::FileHandle WindowsPlatform::CreateFileA(const TextString& name,
                                                  std::uint32_t desiredAccess,
                                                  std::uint32_t shareMode,
                                                  std::uint32_t creationDisposition,
                                                  std::uint32_t flagsAndAttributes) {
    HANDLE handle = ::CreateFileA(name.c_str(), desiredAccess, shareMode, nullptr,
                                  creationDisposition, flagsAndAttributes, nullptr);
    // Mapped explicitly, so callers compare only with kInvalidHandle and never with a Windows
    // value.
    if (handle == INVALID_HANDLE_VALUE) return kInvalidHandle;
    return reinterpret_cast<FileHandle>(handle);
}

void WindowsPlatform::CloseHandle(FileHandle handle) {
    ::CloseHandle(ToHandle(handle));
}

bool WindowsPlatform::DeleteFileA(const TextString& name) {
    return ::DeleteFileA(name.c_str()) != 0;
}

// CreateProcessA may write into the command line, so the string is taken by non-const reference
// and its writable data is passed.
bool WindowsPlatform::CreateProcessA(TextString& commandLine) {
    STARTUPINFOA startupInfo;
    // Zeroed so that every field other than cb is unset, which leaves the new process with default
    // window and standard-handle settings.
    std::memset(&startupInfo, 0, sizeof startupInfo);
    startupInfo.cb = sizeof startupInfo;
    PROCESS_INFORMATION processInformation;
    std::memset(&processInformation, 0, sizeof processInformation);
    // The handles in processInformation are left open on purpose: the program
    // ends right after this, and the system closes them then.
    return ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startupInfo, &processInformation) != 0;
}

std::uint32_t WindowsPlatform::GetLastError() {
    return ::GetLastError();
}

void WindowsPlatform::MessageBoxA(const TextString& text, const TextString& caption,
                                  std::uint32_t type) {
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), type);
}

std::unique_ptr<InputFile> WindowsPlatform::OpenInputFile(const TextString& name) {
    // The stream is opened before the test; a failed one is destroyed on return, so no open stream
    // lies behind a nullptr result.
    auto file = std::make_unique<StreamInputFile>(name);
    if (!file->IsOpen()) return nullptr;
    return file;
}
