#include "fake_platform.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Both holds that deny delete sharing block renames and deletes; kWriting shares deletion, so it
// does not.
bool BlocksRenameAndDelete(FakePlatform::Hold hold) {
    return hold == FakePlatform::Hold::kNoDeleteSharing || hold == FakePlatform::Hold::kNoReadSharing;
}

// Flags and box types are logged in lower-case hex with no prefix, so a test's expected call
// strings must spell them the same way, as in "CreateFileA tvk.exe 80000000 1 3 80".
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

}  // namespace

class FakeInputFile final : public InputFile {
public:
    // Registering the key makes MovableSource and DeleteFileA refuse this file while the stream is
    // open; since openStreams_ is a multiset, two streams on one file both count.
    FakeInputFile(FakePlatform& platform, std::string key, std::string content)
        : platform_(platform), key_(std::move(key)), content_(std::move(content)) {
        platform_.openStreams_.insert(key_);
    }
    ~FakeInputFile() override { Close(); }

    // Hands out at most readChunk bytes per call. The readErrorAfter check comes before the end
    // check. With readChunk 4 and readErrorAfter 16, four reads deliver bytes 0 to 15, and the
    // fifth read, which would reach byte 20, returns kError.
    ReadStatus Read(char* buffer, std::size_t capacity, std::size_t& count) override {
        count = 0;
        if (!open_) return ReadStatus::kError;
        const std::size_t wanted =
            std::min({capacity, platform_.readChunk, content_.size() - position_});
        // At the end of the content wanted is 0, so this check cannot fire there; a file that fits
        // within the limit still reports kEnd.
        if (position_ + wanted > platform_.readErrorAfter) return ReadStatus::kError;
        if (wanted == 0) return ReadStatus::kEnd;
        std::copy_n(content_.data() + position_, wanted, buffer);
        position_ += wanted;
        count = wanted;
        return ReadStatus::kData;
    }

    // Calling Close twice does no harm because of open_. Erasing through find removes only one
    // instance of the key, so another stream on the same file keeps it blocked.
    void Close() override {
        if (!open_) return;
        open_ = false;
        platform_.openStreams_.erase(platform_.openStreams_.find(key_));
        // Closing may run in a destructor, so it never cuts the run.
        platform_.calls.push_back("Close " + key_);
    }

private:
    FakePlatform& platform_;
    std::string key_;
    std::string content_;
    std::size_t position_ = 0;
    bool open_ = true;
};

// The cast to unsigned char keeps bytes above 0x7F from reaching tolower as negative values.
std::string FakePlatform::Key(const std::string& path) {
    std::string key = path;
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// Adding an existing path replaces its entry, which resets readOnly, directory and hold to their
// defaults.
void FakePlatform::AddFile(const std::string& path, const std::string& content) {
    File file;
    file.content = content;
    files_[Key(path)] = file;
}

void FakePlatform::AddDirectory(const std::string& path) {
    AddFile(path);
    files_[Key(path)].directory = true;
}

// The pointer stays valid until that entry is erased by a move or a delete, because map nodes do
// not move.
FakePlatform::File* FakePlatform::Find(const std::string& path) {
    auto it = files_.find(Key(path));
    return it == files_.end() ? nullptr : &it->second;
}

std::string FakePlatform::ContentOf(const std::string& path) {
    File* file = Find(path);
    return file ? file->content : "<missing>";
}

// Lines come in map order and use the lower-cased key, so a file added as "A.txt" with content "x"
// appears as "a.txt=x". Holds and flags are left out.
std::vector<std::string> FakePlatform::Snapshot() const {
    std::vector<std::string> lines;
    for (const auto& [key, file] : files_) lines.push_back(key + "=" + file.content);
    return lines;
}

// Matches calls whose first word is name, or a call that is exactly name, such as "GetLastError".
// Because a space must follow the name, "Close" does not match "CloseHandle 100".
std::vector<std::string> FakePlatform::CallsNamed(const std::string& name) const {
    std::vector<std::string> named;
    for (const std::string& call : calls) {
        if (call.compare(0, name.size() + 1, name + " ") == 0 || call == name) named.push_back(call);
    }
    return named;
}

// The limit is checked before counting. With callLimit 0 the very first call throws and nothing is
// logged; with callLimit n, exactly n calls are logged and call n+1 throws.
void FakePlatform::Record(const std::string& call) {
    if (platformCalls_ >= callLimit) throw RunCut{};
    ++platformCalls_;
    calls.push_back(call);
}

// The release happens after this sleep is counted, so a releaseDuringSleep of 0 never matches,
// because sleeps is at least 1 by then.
void FakePlatform::Sleep(std::uint32_t milliseconds) {
    Record("Sleep " + std::to_string(milliseconds));
    ++sleeps;
    if (sleeps == releaseDuringSleep) {
        if (File* file = Find(heldPath)) file->hold = Hold::kNone;
    }
}

// Read-only is not checked here, so a read-only file can still be the source of a move;
// DeleteFileA does check it.
std::map<std::string, FakePlatform::File>::iterator FakePlatform::MovableSource(
    const TextString& existingName) {
    auto source = files_.find(Key(existingName));
    if (source == files_.end() || BlocksRenameAndDelete(source->second.hold) ||
        openStreams_.count(source->first) != 0) {
        return files_.end();
    }
    return source;
}

bool FakePlatform::MoveFileA(const TextString& existingName, const TextString& newName) {
    Record("MoveFileA " + existingName + " -> " + newName);
    auto source = MovableSource(existingName);
    if (source == files_.end()) return false;
    // A rename to the same key succeeds and changes nothing, so "A" to "a" leaves the stored key
    // as it was.
    if (Key(newName) == source->first) return true;
    // Without a replace flag, any existing target makes the plain move fail.
    if (files_.count(Key(newName)) != 0) return false;
    File moved = source->second;
    files_.erase(source);
    files_[Key(newName)] = moved;
    return true;
}

// As Windows replaces: in one step, or not at all. A target that anybody
// holds open, whatever it shares, cannot be replaced, and neither can a
// read-only one or a directory; a directory is never moved onto a file.
bool FakePlatform::MoveFileExA(const TextString& existingName, const TextString& newName,
                               std::uint32_t flags) {
    Record("MoveFileExA " + existingName + " -> " + newName + " " + Hex(flags));
    auto source = MovableSource(existingName);
    if (source == files_.end()) return false;
    const std::string targetKey = Key(newName);
    if (targetKey == source->first) return true;
    auto target = files_.find(targetKey);
    if (target != files_.end()) {
        const File& existing = target->second;
        // Every refusal is checked before anything is erased, so a failed replace leaves both
        // source and target as they were.
        if ((flags & win32::kMovefileReplaceExisting) == 0 || existing.directory ||
            existing.readOnly || existing.hold != Hold::kNone ||
            openStreams_.count(targetKey) != 0 || source->second.directory) {
            return false;
        }
        files_.erase(target);
    }
    File moved = source->second;
    files_.erase(source);
    files_[targetKey] = moved;
    return true;
}

// The access, share, disposition and flag arguments are only logged, never checked. Handles count
// up from 100, so the first open in a run returns 100, the number kFreeWait expects.
Platform::FileHandle FakePlatform::CreateFileA(const TextString& name, std::uint32_t desiredAccess,
                                               std::uint32_t shareMode,
                                               std::uint32_t creationDisposition,
                                               std::uint32_t flagsAndAttributes) {
    Record("CreateFileA " + name + " " + Hex(desiredAccess) + " " + Hex(shareMode) + " " +
           Hex(creationDisposition) + " " + Hex(flagsAndAttributes));
    File* file = Find(name);
    if (file == nullptr || file->directory || file->hold == Hold::kWriting ||
        file->hold == Hold::kNoReadSharing) {
        return kInvalidHandle;
    }
    const FileHandle handle = nextHandle_++;
    openHandles_.insert(handle);
    return handle;
}

// Closing a handle that is not open only logs the call.
void FakePlatform::CloseHandle(FileHandle handle) {
    Record("CloseHandle " + std::to_string(handle));
    openHandles_.erase(handle);
}

// Unlike MovableSource, this also refuses read-only files, and it refuses directories.
bool FakePlatform::DeleteFileA(const TextString& name) {
    Record("DeleteFileA " + name);
    auto it = files_.find(Key(name));
    if (it == files_.end() || it->second.directory || it->second.readOnly ||
        BlocksRenameAndDelete(it->second.hold) || openStreams_.count(it->first) != 0) {
        return false;
    }
    files_.erase(it);
    return true;
}

// Changes no files; the result depends only on createProcessFails.
bool FakePlatform::CreateProcessA(TextString& commandLine) {
    Record("CreateProcessA " + commandLine);
    return !createProcessFails;
}

// Counted like every other seam call, so a cut can land on it.
std::uint32_t FakePlatform::GetLastError() {
    Record("GetLastError");
    return lastError;
}

void FakePlatform::MessageBoxA(const TextString& text, const TextString& caption,
                               std::uint32_t type) {
    Record("MessageBoxA " + text + " | " + caption + " | " + Hex(type));
}

// The stream gets the content as it is at open time. The stream is keyed by Key(name), so its
// Close logs the lower-cased name. kWriting does not block this open.
std::unique_ptr<InputFile> FakePlatform::OpenInputFile(const TextString& name) {
    Record("OpenInputFile " + name);
    File* file = Find(name);
    if (file == nullptr || file->directory || file->hold == Hold::kNoReadSharing) return nullptr;
    return std::make_unique<FakeInputFile>(*this, Key(name), file->content);
}
