#pragma once

#include "platform.h"

// The whole course of a run, from the argument check to the restart; its
// result, 0 or 1, is the process exit code.
int RunLunmark(Platform& platform, int argumentCount, const char* const* arguments);
