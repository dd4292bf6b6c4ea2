// Runs a command and reports, once it has ended, its peak resident set, its
// wall time and the processor time it used (user and system):
//   measure COMMAND [ARGS...]
// prints "<peak KiB> <wall seconds> <processor seconds> <exit code>".
// The command's standard output goes to /dev/null, so that this line is all
// that a reader of this program's output sees (and waits for).
//
// The peak is the kernel's own high-water mark for the process (ru_maxrss from
// wait4), which needs no sampling and so cannot miss a short peak. The kernel
// keeps that mark across exec, so the process that forks must be small: a
// child forked from a larger one (a Python driver, say) would start from the
// parent's size. This program stays under 1 MiB, well below what a Wine
// process needs before it has run a single instruction of its program.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure COMMAND [ARGS...]\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(argv[1], argv + 1);
        std::perror("execvp");
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 2;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const double processor =
        static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%ld %.6f %.6f %d\n", usage.ru_maxrss, elapsed.count(), processor, code);
    return 0;
}
