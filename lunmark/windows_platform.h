/*
 * Declares the Platform implementation that forwards each override to the Win32 function of the
 * same name, plus OpenInputFile for reading a file. Code written against Platform can then run on
 * Windows through this class, or against a fake in tests.
 */
#pragma once

#include "platform.h"

// The seam bound to the real Win32 calls; the only code that sees <windows.h>.
class WindowsPlatform final : public Platform {
public:
    void Sleep(std::uint32_t milliseconds) override;
    bool MoveFileA(const TextString& existingName, const TextString& newName) override;
    bool MoveFileExA(const TextString& existingName, const TextString& newName,
                     std::uint32_t flags) override;
    FileHandle CreateFileA(const TextString& name, std::uint32_t desiredAccess,
                           std::uint32_t shareMode, std::uint32_t creationDisposition,
                           std::uint32_t flagsAndAttributes) override;
    void CloseHandle(FileHandle handle) override;
    bool DeleteFileA(const TextString& name) override;
    // The command line is taken by non-const reference because Win32 CreateProcessA may write into
    // the command-line buffer it is given.
    bool CreateProcessA(TextString& commandLine) override;
    std::uint32_t GetLastError() override;
    void MessageBoxA(const TextString& text, const TextString& caption,
                     std::uint32_t type) override;
    std::unique_ptr<InputFile> OpenInputFile(const TextString& name) override;
};
