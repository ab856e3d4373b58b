/*
 * Starts the backend binary as a child process and makes throwaway storage for it. Spawn gives a
 * pid and a pipe carrying the child's standard output; ReadOutput and WaitFor then consume one
 * each under a time limit. The long-running form reads only as far as the line that tells the
 * address, while Run reads to the end and collects the exit code. Storage is a temporary folder or
 * a database created over libpq, and its destructor removes whichever was made.
 */
#include "support/BackendProcess.h"

#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the child gets
// the test's own environment.
extern char** environ;

namespace testing_support {

namespace {

std::string BackendBinary() {
    return CARDROW_BINARY_DIR "/cardrow-backend";
}

// Starts the binary with stdout on a pipe; returns the pid and the pipe's reading end.
std::pair<int, int> Spawn(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> argv = {BackendBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers lead into argv's strings, so argv must stay unchanged until the spawn. The null
    // added at the end closes the list, as exec-style calls require.
    std::vector<char*> raw;
    for (auto& a : argv) {
        raw.push_back(a.data());
    }
    raw.push_back(nullptr);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own writing end: while it stays open, reading never reaches the
    // end of the output, even after the child has exited.
    close(fds[1]);
    if (failed != 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start " + BackendBinary());
    }
    return {pid, fds[0]};
}

// Reads until the end or the deadline; with untilNewline, up to the first line's end.
std::string ReadOutput(int fd, bool untilNewline, std::chrono::seconds limit) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // A read can take more than one line at once, so the text may run past the newline;
        // callers cut it themselves.
        if (untilNewline && text.find('\n') != std::string::npos) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        // Waiting 100 ms at a time lets the loop look at the deadline even when the child writes
        // nothing.
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Returns the exit code, or -1 when the child died from a signal or outlived the limit. In the
// latter case it is killed and then waited for without WNOHANG, so it does not stay behind as a
// zombie.
int WaitFor(int pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

BackendProcess::BackendProcess(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    auto [pid, fd] = Spawn(all);
    pid_ = pid;
    const std::string line = ReadOutput(fd, true, std::chrono::seconds(20));
    close(fd);
    const std::string marker = "listening on ";
    const auto at = line.find(marker);
    if (at == std::string::npos) {
        // A constructor that throws gets no destructor call, so the child has to be killed and
        // reaped here.
        kill(pid_, SIGKILL);
        WaitFor(pid_, std::chrono::seconds(5));
        throw std::runtime_error("cardrow-backend did not start: " + line);
    }
    // For "x listening on ABC" and a newline, at is 2 and the marker 13 long, so the cut starts at
    // 15 and takes 18 - 2 - 13 = 3 characters, "ABC". Without a newline the count is huge and
    // substr stops at the end of the line.
    base_ = line.substr(at + marker.size(), line.find('\n') - at - marker.size());
}

BackendProcess::~BackendProcess() {
    kill(pid_, SIGTERM);
    WaitFor(pid_, std::chrono::seconds(20));
}

BackendProcess::Finished BackendProcess::Run(const std::vector<std::string>& args) {
    auto [pid, fd] = Spawn(args);
    Finished finished;
    // Output is drained before the wait, because a child that fills the pipe would block on
    // writing and not exit.
    finished.output = ReadOutput(fd, false, std::chrono::seconds(30));
    close(fd);
    finished.exitCode = WaitFor(pid, std::chrono::seconds(30));
    return finished;
}

namespace {

// Runs one statement on a connection of its own. Only PGRES_COMMAND_OK counts as success, so a
// statement that returns rows would raise.
void Execute(const std::string& cluster, const std::string& sql) {
    PGconn* connection = PQconnectdb(cluster.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("cannot reach the test cluster: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied into a string first, since PQclear frees the text it points to.
    const std::string message = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    if (!ok) {
        throw std::runtime_error(sql + ": " + message);
    }
}

// Together with the pid this keeps names apart: process 4242 makes cardrow_test_4242_0, then
// cardrow_test_4242_1, while another process running at the same time has another pid.
std::atomic<int> databases{0};

}  // namespace

TestStorage::TestStorage(const std::string& kind) {
    if (kind == "sqlite") {
        // mkdtemp writes the folder's final name over the six X's in place, so the pattern has to
        // be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "cardrow-backend-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        folder_ = pattern;
        db_ = folder_ + "/backend.sqlite";
        return;
    }
    const char* cluster = std::getenv("CARDROW_TEST_POSTGRES");
    if (cluster == nullptr || *cluster == '\0') {
        // Leaving db_ empty is what makes available() false.
        return;
    }
    cluster_ = cluster;
    // A name of digits and letters only: it cannot be bound as a parameter, so it is made here.
    database_ = "cardrow_test_" + std::to_string(getpid()) + "_" + std::to_string(databases++);
    Execute(cluster_, "CREATE DATABASE " + database_);
    // Swaps the database name after the last slash: "host/first" keeps "host/" and gets the new
    // name.
    db_ = cluster_.substr(0, cluster_.rfind('/') + 1) + database_;
}

TestStorage::~TestStorage() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    if (!database_.empty()) {
        try {
            // FORCE ends sessions still open on the database, which would otherwise make the drop
            // fail. Errors are swallowed because an exception leaving a destructor ends the
            // program.
            Execute(cluster_, "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
        } catch (const std::exception&) {
        }
    }
}

}  // namespace testing_support
