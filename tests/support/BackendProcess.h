#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A running cardrow-backend from the build, on a free loopback port; stopped with SIGTERM (and
// waited for) when the object goes.
class BackendProcess {
public:
    // Starts it with --port 0 and the arguments; raises when it does not say where it listens.
    explicit BackendProcess(const std::vector<std::string>& args);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    // "http://127.0.0.1:PORT/"
    const std::string& base() const { return base_; }

    struct Finished {
        int exitCode = -1;
        std::string output;  // standard output
    };
    // Runs cardrow-backend with the arguments to its end (half a minute at most).
    static Finished Run(const std::vector<std::string>& args);

private:
    int pid_ = -1;
    std::string base_;
};

// Where a test keeps the service's data: a fresh SQLite file, or a fresh database in the
// PostgreSQL cluster that ./test starts (CARDROW_TEST_POSTGRES), dropped afterwards.
class TestStorage {
public:
    // kind is "sqlite" or "postgresql".
    explicit TestStorage(const std::string& kind);
    ~TestStorage();
    TestStorage(const TestStorage&) = delete;
    TestStorage& operator=(const TestStorage&) = delete;

    // False for PostgreSQL when no cluster was provided.
    bool available() const { return !db_.empty(); }
    // The --db value.
    const std::string& db() const { return db_; }

private:
    std::string folder_;
    std::string db_;
    std::string cluster_;
    std::string database_;
};

}  // namespace testing_support
