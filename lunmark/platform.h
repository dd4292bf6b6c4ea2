#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "text_string.h"

// The values of the Win32 constants that the program passes; the Windows
// binding checks each one against <windows.h> at compile time.
namespace win32 {
constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kFileShareRead = 0x1u;
constexpr std::uint32_t kOpenExisting = 3u;
constexpr std::uint32_t kFileAttributeNormal = 0x80u;
constexpr std::uint32_t kMbOk = 0x0u;
constexpr std::uint32_t kMbIconError = 0x10u;
constexpr std::uint32_t kMovefileReplaceExisting = 0x1u;
constexpr std::uint32_t kMovefileCopyAllowed = 0x2u;
}  // namespace win32

// A file opened for input as a standard file stream: read alone, shared with
// other processes for reading and writing but not for deletion, never created.
// It hands out the file's raw bytes; the batch reader applies the text rules.
class InputFile {
public:
    enum class ReadStatus { kData, kEnd, kError };

    virtual ~InputFile() = default;
    // Reads up to `capacity` bytes into `buffer`; `count` receives how many.
    // kData always comes with at least one byte.
    virtual ReadStatus Read(char* buffer, std::size_t capacity, std::size_t& count) = 0;
    virtual void Close() = 0;
};

// The one seam between the program and the operating system: one member per
// call the program makes. The Windows binding is windows_platform.cpp; the
// tests put a recording fake in its place.
class Platform {
public:
    using FileHandle = std::uintptr_t;
    static constexpr FileHandle kInvalidHandle = ~FileHandle{0};

    virtual ~Platform() = default;

    virtual void Sleep(std::uint32_t milliseconds) = 0;
    virtual bool MoveFileA(const TextString& existingName, const TextString& newName) = 0;
    virtual bool MoveFileExA(const TextString& existingName, const TextString& newName,
                             std::uint32_t flags) = 0;
    virtual FileHandle CreateFileA(const TextString& name, std::uint32_t desiredAccess,
                                  std::uint32_t shareMode, std::uint32_t creationDisposition,
                                  std::uint32_t flagsAndAttributes) = 0;
    virtual void CloseHandle(FileHandle handle) = 0;
    virtual bool DeleteFileA(const TextString& name) = 0;
    // Starts a process with no application name, inheriting no handles, with
    // no creation flags, the caller's environment and current directory.
    virtual bool CreateProcessA(TextString& commandLine) = 0;
    virtual std::uint32_t GetLastError() = 0;
    virtual void MessageBoxA(const TextString& text, const TextString& caption,
                            std::uint32_t type) = 0;
    // nullptr when the file does not open.
    virtual std::unique_ptr<InputFile> OpenInputFile(const TextString& name) = 0;
};
