/*
 * Runs lunmark against the real Windows calls; its result is the process exit code.
 */
#include "run.h"
#include "windows_platform.h"

int main(int argc, char** argv) {
    WindowsPlatform platform;
    return RunLunmark(platform, argc, argv);
}
