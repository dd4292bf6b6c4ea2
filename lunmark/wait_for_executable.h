#pragma once

#include "platform.h"
#include "text_string.h"

// Polls the updater's executable until no other process holds it. Returns
// false, after its failure message has been shown, when every attempt failed.
bool WaitForExecutable(Platform& platform, const TextString& exePath);
