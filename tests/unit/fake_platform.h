#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform.h"

// Thrown by the fake when a test cuts a run short after a chosen number of
// platform calls, as a power cut or a killed process would.
struct RunCut {};

// A recording fake behind the seam, with a small in-memory file system that is
// case-insensitive like Windows'. Every call is recorded as one line of text;
// a test sets up files, holds and failures, runs the logic and compares.
class FakePlatform : public Platform {
public:
    // How another process holds a file, by what each kind makes fail.
    enum class Hold {
        kNone,
        kNoDeleteSharing,  // renaming and deleting fail
        kWriting,          // sharing deletion: only the open that lets others only read fails
        kNoReadSharing,    // sharing nothing: renaming, deleting and every open fail
    };

    struct File {
        std::string content;
        bool readOnly = false;
        bool directory = false;
        Hold hold = Hold::kNone;
    };

    // --- setting up ---
    void AddFile(const std::string& path, const std::string& content = "");
    void AddDirectory(const std::string& path);
    File* Find(const std::string& path);
    bool Exists(const std::string& path) { return Find(path) != nullptr; }
    std::string ContentOf(const std::string& path);
    // The file system as "path=content" lines, in path order.
    std::vector<std::string> Snapshot() const;

    // A hold that ends during the pause with this number (1 = the first).
    std::size_t releaseDuringSleep = 0;
    std::string heldPath;
    bool createProcessFails = false;
    std::uint32_t lastError = 0;
    // Input files hand out at most this many bytes a read.
    std::size_t readChunk = 1 << 20;
    // A read that would pass this many bytes of a file fails.
    std::size_t readErrorAfter = static_cast<std::size_t>(-1);
    // After this many recorded calls, the next call throws RunCut.
    std::size_t callLimit = static_cast<std::size_t>(-1);

    // --- what happened ---
    std::vector<std::string> calls;
    std::vector<std::string> CallsNamed(const std::string& name) const;
    // The calls that count toward callLimit: all but the closing of streams.
    std::size_t PlatformCalls() const { return platformCalls_; }
    std::size_t sleeps = 0;

    // --- the seam ---
    void Sleep(std::uint32_t milliseconds) override;
    bool MoveFileA(const TextString& existingName, const TextString& newName) override;
    bool MoveFileExA(const TextString& existingName, const TextString& newName,
                     std::uint32_t flags) override;
    FileHandle CreateFileA(const TextString& name, std::uint32_t desiredAccess,
                           std::uint32_t shareMode, std::uint32_t creationDisposition,
                           std::uint32_t flagsAndAttributes) override;
    void CloseHandle(FileHandle handle) override;
    bool DeleteFileA(const TextString& name) override;
    bool CreateProcessA(TextString& commandLine) override;
    std::uint32_t GetLastError() override;
    void MessageBoxA(const TextString& text, const TextString& caption,
                     std::uint32_t type) override;
    std::unique_ptr<InputFile> OpenInputFile(const TextString& name) override;

private:
    friend class FakeInputFile;
    void Record(const std::string& call);
    static std::string Key(const std::string& path);
    // Whether the source can be moved at all: it exists and nobody holds it
    // in a way that keeps it from being renamed.
    std::map<std::string, File>::iterator MovableSource(const TextString& existingName);

    std::map<std::string, File> files_;
    std::multiset<std::string> openStreams_;  // keys of files held by our own streams
    std::set<FileHandle> openHandles_;
    FileHandle nextHandle_ = 100;
    std::size_t platformCalls_ = 0;
};
