// libFuzzer target over the way from a batch file's bytes to the platform
// calls of its lines. The input is the batch file. The reader is checked
// against a byte-at-a-time model of the text rules, the splitter against a
// model of the field rule, and every call that a line makes against the
// paths of that line; a whole ProcessBatchFile run must then make the same
// calls as the lines applied one by one.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apply_batch_line.h"
#include "batch_reader.h"
#include "fake_platform.h"
#include "process_batch_file.h"
#include "split_fields.h"

namespace {

const TextString kExe = "tvk.exe";
const TextString kBatch = "batch.txt";

using Lines = std::vector<std::string>;

// A text as a quoted, escaped string; a long one shows its first 60 bytes
// and its length.
std::string Show(const std::string& text) {
    constexpr std::size_t kShown = 60;
    std::string shown = "\"";
    for (unsigned char c : text.substr(0, text.size() > 2 * kShown ? kShown : text.size())) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        }
    }
    if (text.size() > 2 * kShown) return shown + "\"... (" + std::to_string(text.size()) + " bytes)";
    return shown + "\"";
}

std::string Show(const Lines& lines) {
    std::string shown = "[";
    for (const std::string& line : lines) shown += (shown.size() > 1 ? ", " : "") + Show(line);
    return shown + "]";
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "batch_fuzzer: %s\n", what.c_str());
    std::abort();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// --- the models: deliberately naive, sharing nothing with the code under test ---

struct ModelText {
    Lines lines;
    bool lastLineEnded = true;  // false when the last line stops without a line feed
};

ModelText ModelLines(const std::string& bytes) {
    ModelText text;
    std::string current;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1A') break;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        if (c == '\n') {
            text.lines.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.empty()) {
        text.lines.push_back(current);
        text.lastLineEnded = false;
    }
    return text;
}

Lines ModelFields(const std::string& line) {
    Lines runs(1);
    for (char c : line) {
        if (c == '|') {
            runs.emplace_back();
        } else {
            runs.back() += c;
        }
    }
    Lines fields;
    for (std::string& run : runs) {
        if (!run.empty()) fields.push_back(std::move(run));
    }
    return fields;
}

// --- the platform ---

struct Op {
    std::string call;
    TextString first;
    TextString second;
    std::uint32_t flags = 0;
    bool opened = false;  // of OpenInputFile: whether the file opened
    bool operator==(const Op& other) const {
        return call == other.call && first == other.first && second == other.second &&
               flags == other.flags && opened == other.opened;
    }
};

std::string Show(const Op& op) {
    std::string shown = op.call + " " + Show(op.first);
    if (op.call == "MoveFileA" || op.call == "MoveFileExA") shown += " " + Show(op.second);
    if (op.call == "MoveFileExA") shown += " " + std::to_string(op.flags);
    return shown;
}

// The fake, with the calls that name files kept as their exact arguments:
// its own record joins them into one text, which a path can make ambiguous.
class RecordingPlatform final : public FakePlatform {
public:
    std::vector<Op> ops;

    bool MoveFileA(const TextString& existingName, const TextString& newName) override {
        ops.push_back({"MoveFileA", existingName, newName});
        return FakePlatform::MoveFileA(existingName, newName);
    }
    bool MoveFileExA(const TextString& existingName, const TextString& newName,
                     std::uint32_t flags) override {
        ops.push_back({"MoveFileExA", existingName, newName, flags});
        return FakePlatform::MoveFileExA(existingName, newName, flags);
    }
    FileHandle CreateFileA(const TextString& name, std::uint32_t desiredAccess,
                           std::uint32_t shareMode, std::uint32_t creationDisposition,
                           std::uint32_t flagsAndAttributes) override {
        ops.push_back({"CreateFileA", name, ""});
        return FakePlatform::CreateFileA(name, desiredAccess, shareMode, creationDisposition,
                                         flagsAndAttributes);
    }
    bool DeleteFileA(const TextString& name) override {
        ops.push_back({"DeleteFileA", name, ""});
        return FakePlatform::DeleteFileA(name);
    }
    std::unique_ptr<InputFile> OpenInputFile(const TextString& name) override {
        std::unique_ptr<InputFile> file = FakePlatform::OpenInputFile(name);
        ops.push_back({"OpenInputFile", name, "", 0, file != nullptr});
        return file;
    }
};

// The batch file, the free executable, and files at some of the paths that
// the lines name, so that the verbs meet files, folders, read-only files and
// held files. The last byte of a path picks what stands there.
void SetUp(FakePlatform& platform, const std::string& data, const ModelText& text) {
    platform.AddFile(kExe);
    platform.AddFile(kBatch, data);
    const std::string exeKey = Lower(kExe);
    const std::string batchKey = Lower(kBatch);
    std::size_t added = 0;
    for (const std::string& line : text.lines) {
        const Lines fields = ModelFields(line);
        for (std::size_t i = 1; i < fields.size() && i < 3; ++i) {
            const std::string& path = fields[i];
            const std::string key = Lower(path);
            if (key == exeKey || key == batchKey) continue;
            if (added++ == 32) return;
            switch (static_cast<unsigned char>(path.back()) % 8) {
            case 0: break;
            case 3: platform.AddDirectory(path); break;
            case 4: platform.AddFile(path, path); platform.Find(path)->readOnly = true; break;
            case 5:
                platform.AddFile(path, path);
                platform.Find(path)->hold = FakePlatform::Hold::kNoDeleteSharing;
                break;
            case 6:
                platform.AddFile(path, path);
                platform.Find(path)->hold = FakePlatform::Hold::kNoReadSharing;
                break;
            case 7:
                platform.AddFile(path, path);
                platform.Find(path)->hold = FakePlatform::Hold::kWriting;
                break;
            default: platform.AddFile(path, path); break;
            }
        }
    }
}

// Whether a path may reach the platform: the file functions would act on
// another file than a path with a zero byte spells, and take none longer than
// 32,767 bytes.
bool NamesItsFile(const TextString& path) {
    return path.size() <= 32767 && path.find('\0') == TextString::npos;
}

// What one line may ask of the platform: an ignored line nothing, nor a line
// with a path that names no file of its own; "DEL" only about its path; "REN"
// the existence test of its target and then one move of its own source onto
// its own target: the replace when the test found the target, the plain move
// when it did not, and never a deletion.
void CheckLineOps(std::size_t lineNumber, const Lines& fields, const std::vector<Op>& ops) {
    const bool ren = fields.size() >= 3 && fields[0] == "REN";
    const bool del = !ren && fields.size() >= 2 && fields[0] == "DEL";
    auto fail = [&](const std::string& why) {
        std::string shown;
        for (const Op& op : ops) shown += "\n  " + Show(op);
        Fail("line " + std::to_string(lineNumber) + " " + Show(fields) + ": " + why + ":" + shown);
    };
    for (const Op& op : ops) {
        if (!NamesItsFile(op.first) || !NamesItsFile(op.second)) {
            fail("a path with a zero byte or of more than 32,767 bytes reached the platform");
        }
    }
    const bool usable = (ren && NamesItsFile(fields[1]) && NamesItsFile(fields[2])) ||
                        (del && NamesItsFile(fields[1]));
    if (!usable) {
        if (!ops.empty()) fail("a line that names no file of its own made a call");
        return;
    }
    if (del) {
        for (const Op& op : ops) {
            if (op.call != "OpenInputFile" && op.call != "DeleteFileA") fail("unexpected call");
            if (op.first != fields[1]) fail("a DEL line named another path");
        }
        return;
    }
    if (ops.size() != 2 || ops[0].call != "OpenInputFile" || ops[0].first != fields[2]) {
        fail("not the existence test of the target, then one move");
    }
    const Op expected = ops[0].opened ? Op{"MoveFileExA", fields[1], fields[2],
                                   win32::kMovefileReplaceExisting | win32::kMovefileCopyAllowed}
                              : Op{"MoveFileA", fields[1], fields[2]};
    if (!(ops[1] == expected)) fail("the move is not " + Show(expected));
}

std::vector<Op> ApplyLineByLine(const std::string& data, const ModelText& text,
                                std::size_t readChunk) {
    RecordingPlatform platform;
    SetUp(platform, data, text);
    platform.readChunk = readChunk;

    std::unique_ptr<InputFile> batch = platform.OpenInputFile(kBatch);
    if (!batch) Fail("the batch file did not open");
    BatchReader reader(*batch);
    TextString line;
    FieldList fields;
    TextString sourcePath;
    TextString targetPath;
    Lines read;
    for (;;) {
        const BatchReader::Result result = reader.ReadLine(line);
        if (result == BatchReader::Result::kError) Fail("a read error from a file that reads");
        if (result == BatchReader::Result::kEnd) break;
        read.push_back(line);
        const std::size_t i = read.size() - 1;
        if (i >= text.lines.size() || line != text.lines[i]) {
            Fail("lines " + Show(read) + " where the model has " + Show(text.lines));
        }
        const Lines expectedFields = ModelFields(line);
        SplitFields(fields, line);
        if (fields != expectedFields) {
            Fail("line " + std::to_string(i) + " split into " + Show(fields) + " where the model has " +
                 Show(expectedFields));
        }
        const std::size_t before = platform.ops.size();
        ApplyBatchLine(platform, fields, sourcePath, targetPath);
        CheckLineOps(i, expectedFields,
                     std::vector<Op>(platform.ops.begin() + static_cast<std::ptrdiff_t>(before),
                                     platform.ops.end()));
    }
    if (read != text.lines) Fail("lines " + Show(read) + " where the model has " + Show(text.lines));
    batch->Close();
    return platform.ops;
}

// The whole batch phase after the wait, in one read of the whole file: the
// calls of the lines above between the open and the deletion of the batch file.
void CheckWholeRun(const std::string& data, const ModelText& text, const std::vector<Op>& lineOps) {
    RecordingPlatform platform;
    SetUp(platform, data, text);
    if (ProcessBatchFile(platform, kExe, kBatch) != 0) Fail("ProcessBatchFile returned 1");
    if (!platform.CallsNamed("MessageBoxA").empty()) Fail("a message box");
    if (platform.Exists(kBatch)) Fail("the batch file is left");

    const Op open{"OpenInputFile", kBatch, "", 0, true};
    std::size_t i = 0;
    for (; i < platform.ops.size() && !(platform.ops[i] == open); ++i) {
        const Op& op = platform.ops[i];
        if (op.first != kExe || (op.call == "MoveFileA" && op.second != kExe)) {
            Fail("the wait named another file: " + Show(op));
        }
    }
    const std::vector<Op> rest(platform.ops.begin() + static_cast<std::ptrdiff_t>(i),
                               platform.ops.end());
    std::vector<Op> expected = lineOps;
    expected.push_back({"DeleteFileA", kBatch, ""});
    if (!(rest == expected)) {
        std::string shown;
        for (const Op& op : rest) shown += "\n  " + Show(op);
        shown += "\nwhere the lines one by one gave";
        for (const Op& op : expected) shown += "\n  " + Show(op);
        Fail("ProcessBatchFile made other calls:" + shown);
    }
}

// A read error partway: the reader hands on only the lines that the bytes
// read before it complete, then reports the error, never a cut line.
void CheckReadError(const std::string& data, std::size_t readChunk, std::size_t errorAfter) {
    FakePlatform platform;
    platform.AddFile(kBatch, data);
    platform.readChunk = readChunk;
    platform.readErrorAfter = errorAfter;

    // The bytes that the fake hands out before its reads start failing.
    std::size_t delivered = 0;
    while (delivered < data.size()) {
        const std::size_t wanted = std::min(readChunk, data.size() - delivered);
        if (delivered + wanted > errorAfter) break;
        delivered += wanted;
    }
    const std::string prefix = data.substr(0, delivered);
    const bool errorComes = delivered < data.size() && prefix.find('\x1A') == std::string::npos;
    ModelText expected = ModelLines(errorComes ? prefix : data);
    if (errorComes && !expected.lastLineEnded) expected.lines.pop_back();

    std::unique_ptr<InputFile> batch = platform.OpenInputFile(kBatch);
    BatchReader reader(*batch);
    TextString line;
    Lines read;
    BatchReader::Result result;
    while ((result = reader.ReadLine(line)) == BatchReader::Result::kLine) {
        read.push_back(line);
        if (read.size() > expected.lines.size()) break;
    }
    const BatchReader::Result expectedEnd =
        errorComes ? BatchReader::Result::kError : BatchReader::Result::kEnd;
    if (read != expected.lines || result != expectedEnd) {
        Fail("with a read error after byte " + std::to_string(errorAfter) + ", lines " + Show(read) +
             (result == BatchReader::Result::kError ? " then an error" : " then the end") +
             " where the model has " + Show(expected.lines) +
             (errorComes ? " then an error" : " then the end"));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    const ModelText text = ModelLines(data);
    // Small reads put chunk boundaries everywhere, between a CR and its LF too.
    const std::size_t readChunk = size == 0 ? 1 : 1 + bytes[0] % 16;

    const std::vector<Op> lineOps = ApplyLineByLine(data, text, readChunk);
    CheckWholeRun(data, text, lineOps);
    if (size != 0) CheckReadError(data, readChunk, size * bytes[size - 1] / 256);
    return 0;
}
