#pragma once

#include <cstdint>

#include "text_string.h"

// printf-style formatting of one of the program's fixed formats. Text from
// outside the program (a path) is only ever a value, never the format, so a
// '%' in a path is copied like any other character.
TextString FormatString(const TextString& format, const TextString& value);
TextString FormatString(const TextString& format, std::int32_t value);
TextString FormatString(const TextString& format, const TextString& firstValue,
                        const TextString& secondValue);
