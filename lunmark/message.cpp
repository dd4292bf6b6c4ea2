#include "message.h"

void ShowFailure(Platform& platform, const TextString& text) {
    // The box's answer is not used: the run goes on the same way.
    platform.MessageBoxA(text, TextString("lunmark"), win32::kMbOk | win32::kMbIconError);
}
