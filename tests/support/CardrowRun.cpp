/*
 * Runs the game in a child process made with fork and execv, while the parent drains the child's
 * stderr and stdout through two pipes. The parent reaps the child only after both pipes reach end
 * of file, then turns the wait status into an exit code. The time limit lives in the child as an
 * alarm, since the parent polls without one.
 */
#include "support/CardrowRun.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

CardrowRun RunCardrow(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      unsigned timeoutSeconds, const std::string& copy) {
    std::string binary = copy.empty() ? std::string(CARDROW_BINARY_DIR) + "/cardrow" : copy;
    int errPipe[2];
    int outPipe[2];
    if (pipe(errPipe) != 0) {
        return {};
    }
    if (pipe(outPipe) != 0) {
        close(errPipe[0]);
        close(errPipe[1]);
        return {};
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(errPipe[1], STDERR_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        close(errPipe[0]);
        close(outPipe[0]);
        for (const auto& e : env) {
            if (e.find('=') == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                // putenv keeps the pointer it is given, which holds here because env outlives the
                // step to execv.
                putenv(const_cast<char*>(e.c_str()));
            }
        }
        // A pending alarm survives execv. The default action of SIGALRM kills the game, so
        // WIFEXITED is false and exitCode becomes -1.
        alarm(timeoutSeconds);
        std::vector<char*> argv;
        argv.push_back(binary.data());
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    // While the parent holds a write end, read would never report end of file.
    close(errPipe[1]);
    close(outPipe[1]);
    CardrowRun out;
    // Both streams at once: a program that fills one pipe while we wait on the other would stall.
    pollfd fds[2] = {{errPipe[0], POLLIN, 0}, {outPipe[0], POLLIN, 0}};
    std::string* into[2] = {&out.errors, &out.output};
    int open = 2;
    char buffer[4096];
    while (open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips an entry with a negative descriptor, so the other stream can go on
                // alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace testing_support
