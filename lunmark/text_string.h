#pragma once

#include <string>
#include <vector>

// Every path, batch-file line, field, message and command line is 8-bit text in
// the system's ANSI code page; a std::string holds any byte, zero bytes included.
using TextString = std::string;

// The non-empty fields of one batch-file line; element 0 is the verb.
using FieldList = std::vector<TextString>;
