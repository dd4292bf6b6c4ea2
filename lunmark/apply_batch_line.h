#pragma once

#include "platform.h"
#include "text_string.h"

// A file counts as existing when it opens for reading: a missing file, a
// directory, an unreadable file and one held without read sharing all count
// as absent. The file is closed again before this returns.
bool CanOpenForReading(Platform& platform, const TextString& path);

// Carries out one batch-file line: "REN|source|target" or "DEL|file"; any other
// line does nothing. `sourcePath` and `targetPath` are the caller's working
// strings, overwritten here. Outcomes are not examined or reported.
void ApplyBatchLine(Platform& platform, const FieldList& fields, TextString& sourcePath,
                    TextString& targetPath);
