/*
 * Starts a program, waits for it and measures it from outside. Of does the spawning, timing and
 * exit check; PeakMemoryOf wraps the command in /usr/bin/time, hands it to Of and reads the peak
 * back from a file. Failures at any of these steps are raised, so a returned run has exit code 0.
 */
#include "ProcessRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "support/TempFolder.h"

// POSIX leaves this declaration to the program; passing it on gives the child this process's
// environment.
extern char** environ;

// The first element must be the program's path, as posix_spawn does not search PATH. The pointers
// in args borrow from argv, which outlives the call, and the list must end in a null pointer.
ProcessRun ProcessRun::Of(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait while the child still runs, so EINTR waits again. wait4
    // gives the usage of this child, not a total over all earlier ones.
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("wait4 failed for " + argv[0]);
        }
    }
    ProcessRun run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A child ended by a signal has no exit code; it gets -1 and so fails the check below.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.exitCode != 0) {
        std::string line;
        for (const std::string& arg : argv) {
            line += " " + arg;
        }
        throw std::runtime_error("exit code " + std::to_string(run.exitCode) + " from" + line);
    }
    return run;
}

ProcessRun ProcessRun::PeakMemoryOf(const std::vector<std::string>& argv) {
    testing_support::TempFolder folder{"cardrow-bench-time"};
    const std::string report = folder / "peak";
    // The report goes to a file because Of discards the standard error that time would otherwise
    // write to. %M is the peak in KiB.
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), argv.begin(), argv.end());
    ProcessRun run = Of(timed);
    std::ifstream in(report);
    if (!(in >> run.peakResidentKiB)) {
        throw std::runtime_error("no peak resident memory from /usr/bin/time in " + report);
    }
    return run;
}

std::string CardrowBinary() {
    return CARDROW_BINARY_DIR "/cardrow";
}
