#include "batch_reader.h"

#include <cstring>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1A';

// The first byte at or after `from` that the text rules treat specially.
const char* FindSpecialByte(const char* from, const char* end) {
    for (const char* p = from; p != end; ++p) {
        if (*p == kLineFeed || *p == kCarriageReturn || *p == kCtrlZ) return p;
    }
    return end;
}

}  // namespace

BatchReader::BatchReader(InputFile& file) : file_(file), buffer_(new char[kBufferSize]) {}

InputFile::ReadStatus BatchReader::Fill() {
    if (position_ < size_) return InputFile::ReadStatus::kData;
    position_ = 0;
    size_ = 0;
    if (dataEnded_) return InputFile::ReadStatus::kEnd;
    const InputFile::ReadStatus status = file_.Read(buffer_.get(), kBufferSize, size_);
    if (status != InputFile::ReadStatus::kData) size_ = 0;
    return status;
}

BatchReader::Result BatchReader::ReadLine(TextString& line) {
    line.clear();
    bool anyByte = false;  // a last line without a line end is still a line
    for (;;) {
        const InputFile::ReadStatus status = Fill();
        if (status == InputFile::ReadStatus::kError) return Result::kError;
        if (status == InputFile::ReadStatus::kEnd) return anyByte ? Result::kLine : Result::kEnd;

        const char* begin = buffer_.get() + position_;
        const char* end = buffer_.get() + size_;
        const char* special = FindSpecialByte(begin, end);
        if (special != begin) {
            line.append(begin, special);
            anyByte = true;
        }
        position_ = static_cast<std::size_t>(special - buffer_.get());
        if (special == end) continue;

        ++position_;
        if (*special == kLineFeed) return Result::kLine;
        if (*special == kCtrlZ) {
            dataEnded_ = true;
            position_ = size_;
            return anyByte ? Result::kLine : Result::kEnd;
        }
        // A carriage return: only the byte after it, perhaps in the next
        // chunk, tells whether it is half of a line end.
        const InputFile::ReadStatus next = Fill();
        if (next == InputFile::ReadStatus::kError) return Result::kError;
        if (next == InputFile::ReadStatus::kData && buffer_[position_] == kLineFeed) {
            ++position_;
            return Result::kLine;
        }
        line.push_back(kCarriageReturn);
        anyByte = true;
    }
}
