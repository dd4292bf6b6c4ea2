#pragma once

#include <memory>

#include "platform.h"
#include "text_string.h"

// Turns the batch file's bytes into lines by the text-mode rules of the
// format, on every platform alike: CR LF reads as LF and every other CR is an
// ordinary byte, a Ctrl-Z ends the data, every other byte passes unchanged, and
// LF ends a line. Memory grows with the longest line alone.
class BatchReader {
public:
    enum class Result { kLine, kEnd, kError };

    explicit BatchReader(InputFile& file);

    // kLine: `line` holds the next line without its line end. kEnd: no line is
    // left. kError: the file could not be read; `line` holds no usable line.
    Result ReadLine(TextString& line);

private:
    // Makes sure unread bytes are buffered unless the file is at its end.
    InputFile::ReadStatus Fill();

    InputFile& file_;
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t size_ = 0;
    bool dataEnded_ = false;  // a Ctrl-Z was met: what follows it is no data
};
