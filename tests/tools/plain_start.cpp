// Starts a command line the plainest way, for the end-to-end tests: no
// application name, a STARTUPINFOA with only its size set, nothing inherited.
// What such a start gives the new process is what the tests compare a restart
// with. Waits for the new process to end.
//   plain_start COMMANDLINE
// Exit code 0, or 2 when the start failed.
#include <windows.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 3;
    std::string commandLine = argv[1];
    STARTUPINFOA startupInfo;
    std::memset(&startupInfo, 0, sizeof startupInfo);
    startupInfo.cb = sizeof startupInfo;
    PROCESS_INFORMATION processInformation;
    std::memset(&processInformation, 0, sizeof processInformation);
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startupInfo, &processInformation)) {
        return 2;
    }
    WaitForSingleObject(processInformation.hProcess, INFINITE);
    CloseHandle(processInformation.hThread);
    CloseHandle(processInformation.hProcess);
    return 0;
}
