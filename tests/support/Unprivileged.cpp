/*
 * Forks a child, drops root's powers in it when there are any, runs body there and brings its text
 * back through a pipe. Root hands the folder over before the fork and takes it back after the
 * child has ended. The child's exit status tells a failed change of user from a body that ended
 * badly.
 */
#include "support/Unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace testing_support {

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77;

// Visits the folder itself first, and each subfolder before stepping into it. The pass that
// restores permissions relies on this: a closed folder is opened just before its entries are read.
void ForEachEntry(const std::string& folder, const std::function<void(const std::filesystem::path&)>& call) {
    std::error_code ignored;
    call(folder);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        call(it->path());
    }
}

}  // namespace

std::optional<std::string> RunWithoutPrivileges(const std::string& folder,
                                                const std::function<std::string()>& body) {
    const bool root = geteuid() == 0;
    if (root) {
        // lchown changes a symbolic link itself, never the file it points to.
        ForEachEntry(folder,
                     [](const std::filesystem::path& p) { (void)lchown(p.c_str(), kNobody, kNobody); });
    }
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(pipeEnds[0]);
        // Groups go before the user, because after setuid the process may no longer change them.
        if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(kCannotDrop);
        }
        const std::string text = body();
        // write may take only part of the text, so the loop continues from what is done.
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    // Reads to the end before waiting: a child with more text than the pipe holds would otherwise
    // block in write while the parent blocks in waitpid.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ForEachEntry(folder, [](const std::filesystem::path& p) {
        std::error_code ignored;
        std::filesystem::permissions(p, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    });
    if (root) {
        ForEachEntry(folder, [](const std::filesystem::path& p) { (void)lchown(p.c_str(), 0, 0); });
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) {
        return std::nullopt;
    }
    // Text sent before a crash is kept, with a note added that makes a comparison with the
    // expected text fail.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return text + "\n(the child process did not finish normally)";
    }
    return text;
}

}  // namespace testing_support
