#include "engine/platform/Process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Debug.h"

namespace tessel {

bool Process::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        Debug::LogError("Process: nothing to start");
        return false;
    }
    // Built before forking: the child may only make async-signal-safe calls.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        Debug::LogError(Debug::Concat("Process: pipe failed: ", std::strerror(errno)));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        const int error = errno;
        close(report[0]);
        close(report[1]);
        Debug::LogError(Debug::Concat("Process: fork failed: ", std::strerror(error)));
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once so the program is adopted by init and reaped there.
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] ssize_t written = write(report[1], &error, sizeof error);
            _exit(1);
        }
        if (grandchild == 0) {
            setsid();
            execvp(args[0], args.data());
            const int error = errno;
            [[maybe_unused]] ssize_t written = write(report[1], &error, sizeof error);
            _exit(127);
        }
        _exit(0);
    }

    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        Debug::LogError(Debug::Concat("Process: could not start ", argv[0], ": ", std::strerror(error)));
        return false;
    }
    return true;
}

}  // namespace tessel
