#include "format_string.h"

#include <cstdio>
#include <memory>

namespace {

// Measures first, then writes into a buffer of exactly n + 1 characters, so no
// text is ever cut short whatever the length of the values.
template <typename... Values>
TextString FormatValues(const TextString& format, Values... values) {
    const int measured = std::snprintf(nullptr, 0, format.c_str(), values...);
    // The program's formats (%s with a text, %d with a 32-bit number) cannot
    // make the formatter fail; should one ever do so, the result is empty
    // rather than a buffer sized from a negative length.
    if (measured < 0) return TextString();
    const std::size_t length = static_cast<std::size_t>(measured);
    std::unique_ptr<char[]> buffer(new char[length + 1]);
    std::snprintf(buffer.get(), length + 1, format.c_str(), values...);
    return TextString(buffer.get(), length);
}

}  // namespace

TextString FormatString(const TextString& format, const TextString& value) {
    return FormatValues(format, value.c_str());
}

TextString FormatString(const TextString& format, std::int32_t value) {
    return FormatValues(format, static_cast<int>(value));
}

TextString FormatString(const TextString& format, const TextString& firstValue,
                        const TextString& secondValue) {
    return FormatValues(format, firstValue.c_str(), secondValue.c_str());
}
