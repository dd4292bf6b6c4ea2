// Keeps Wine's desktop process (explorer.exe) running for as long as the
// benchmark runs. Wine starts it for the first process that uses USER32, as
// lunmark does, and ends it a moment after the last such process has ended;
// without a process that stays, a run of lunmark after a pause would pay that
// start: 0.5 to 1.2 s here, more than a whole run on an empty batch file, and
// different every time.
// Ends when its standard input reaches its end.
#include <windows.h>

int main() {
    GetDesktopWindow();
    char byte;
    DWORD count = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &count, nullptr) && count > 0) {
    }
    return 0;
}
