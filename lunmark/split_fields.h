#pragma once

#include "text_string.h"

// Replaces the content of `fields` with the non-empty runs of `line` between
// '|' separators, in their order. The list's storage is kept for reuse.
FieldList& SplitFields(FieldList& fields, const TextString& line);
