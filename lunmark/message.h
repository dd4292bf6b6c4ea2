#pragma once

#include "platform.h"
#include "text_string.h"

// Every failure is shown in a box with no owner window, the program's caption,
// an OK button and the error icon; the box blocks until it is dismissed.
void ShowFailure(Platform& platform, const TextString& text);
