#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sqlite/SQLiteConnection.h"
#include "support/TempFolder.h"

// A headless autoplay session killed with SIGKILL again and again on one data folder: after every
// restart the player's store must be whole and hold exactly what the killed run had finished.

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr int kSeats = 3;
constexpr int kStartMoney = 400;

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    return words;
}

// When to kill a run: after the given number of lines starting with `word` have been printed
// (none: from the start) and then `delayMs` more.
struct KillPoint {
    std::string word;
    int count = 0;
    int delayMs = 0;
};

// A run of the game killed at the point, or one that ended by itself first.
struct KilledRun {
    std::vector<std::string> lines;
    bool exitedByItself = false;
    int exitCode = -1;
};

// Runs the game on a terminal, so its standard output is line-buffered and every line printed
// before the kill reaches us.
KilledRun RunUntil(const std::vector<std::string>& args, const KillPoint& point, int timeoutSeconds) {
    std::string binary = std::string(CARDROW_BINARY_DIR) + "/cardrow";
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv{binary.data()};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        alarm(static_cast<unsigned>(timeoutSeconds));
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    KilledRun run;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    using Clock = std::chrono::steady_clock;
    std::string pending;
    int seen = 0;
    bool armed = point.word.empty();
    auto killAt = Clock::now() + std::chrono::milliseconds(point.delayMs);
    bool killed = false;
    char buffer[4096];
    for (;;) {
        int waitMs = 50;
        if (armed && !killed) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - Clock::now()).count();
            if (left <= 0) {
                kill(pid, SIGKILL);
                killed = true;
            }
            waitMs = static_cast<int>(std::clamp<long long>(left, 0, 50));
        }
        pollfd fd{master, POLLIN, 0};
        if (poll(&fd, 1, waitMs) <= 0) {
            continue;
        }
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;  // the terminal closed: the program is gone
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            run.lines.push_back(line);
            if (!armed && line.rfind(point.word + " ", 0) == 0 && ++seen >= point.count) {
                armed = true;
                killAt = Clock::now() + std::chrono::milliseconds(point.delayMs);
            }
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitedByItself = !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && killed);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct LogRow {
    long long id, game, prize, winner, final;
    bool operator==(const LogRow&) const = default;
};
struct ResultRow {
    long long id, rounds, money, win;
    bool operator==(const ResultRow&) const = default;
};

// What the player's store holds.
struct Store {
    bool exists = false;
    std::string integrity;
    long long version = -1;
    std::vector<LogRow> log;
    std::vector<ResultRow> results;
    long long savedBots = 0;
    long long games = 0;           // matches summed up in the totals, which keep every one
    std::vector<long long> saved;  // the saved balance of each seat

    static Store Read(const std::string& path) {
        Store s;
        if (!std::filesystem::exists(path)) {
            return s;
        }
        s.exists = true;
        // Read-write, as the game opens it, so a hot journal left by the kill is rolled back first.
        tessel::SQLiteConnection db(path, tessel::SQLiteOpenMode::ReadWrite);
        for (const auto& row : db.QueryRows("PRAGMA integrity_check")) {
            s.integrity += row.Text("integrity_check");
        }
        if (!db.TableExists("_db_info") || !db.TableExists("Variables")) {
            return s;  // killed before the store was first made
        }
        auto version =
            db.QueryRows("SELECT CAST(number AS INTEGER) AS n FROM _db_info WHERE name = 'db_version'");
        s.version = version.empty() ? -1 : version[0].Integer("n");
        if (db.TableExists("achievements_log")) {
            for (const auto& r : db.QueryRows(
                     "SELECT id, game_id, prize, player_id, final_round FROM achievements_log ORDER BY id")) {
                s.log.push_back({r.Integer("id"), r.Integer("game_id"), r.Integer("prize"),
                                 r.Integer("player_id"), r.Integer("final_round")});
            }
        }
        if (db.TableExists("game_results")) {
            for (const auto& r :
                 db.QueryRows("SELECT id, rounds, money, is_win FROM game_results ORDER BY id")) {
                s.results.push_back(
                    {r.Integer("id"), r.Integer("rounds"), r.Integer("money"), r.Integer("is_win")});
            }
        }
        auto variable = [&](const std::string& name) {
            auto rows =
                db.QueryRows("SELECT CAST(number AS INTEGER) AS n FROM Variables WHERE name = ?", name);
            return rows.empty() ? 0LL : rows[0].Integer("n");
        };
        s.savedBots = variable("save_last_bot_id");
        s.games = variable("summary_games");
        for (int seat = 1; seat <= kSeats; ++seat) {
            s.saved.push_back(variable("save_p" + std::to_string(seat) + "_points"));
        }
        return s;
    }
};

// Follows a run's trace from the balances it started with, and keeps the balances after each
// payout. A pass line prints the passing seat's balance, so a resumed match that started from other
// balances than the saved ones shows at its first pass.
struct BalanceTracker {
    std::vector<long long> balances;
    long long bank = 0;
    bool matchOver = false;
    bool firstOrder = true;
    std::vector<std::vector<long long>> payouts;  // the balances at each match's start and after each payout
    std::vector<LogRow> rounds;                   // prize and winner of each printed round
    std::vector<ResultRow> matches;
    std::string mismatch;

    explicit BalanceTracker(std::vector<long long> start) : balances(std::move(start)) {
        payouts.push_back(balances);
    }

    void Feed(const std::string& line) {
        const auto w = Words(line);
        if (w.empty() || !mismatch.empty()) {
            return;
        }
        if (w[0] == "order") {
            if (!firstOrder || matchOver) {
                balances.assign(kSeats, kStartMoney);
                payouts.push_back(balances);
            }
            firstOrder = false;
            matchOver = false;
        } else if (w[0] == "deal" && w.size() > 2 && w[2] == "1") {
            for (auto& b : balances) {
                b -= 50;
            }
            bank = 50 * kSeats;
        } else if (w[0] == "pass" && w.size() == 4) {
            const auto seat = static_cast<std::size_t>(std::stoi(w[2]) - 1);
            balances[seat] -= 10;
            bank += 10;
            if (std::stoll(w[3]) != balances[seat]) {
                mismatch = line + " (expected balance " + std::to_string(balances[seat]) + ")";
            }
        } else if (w[0] == "round" && w.size() == 6) {
            const int winner = std::stoi(w[3]);
            const long long prize = std::stoll(w[5]);
            if (prize != bank) {
                mismatch = line + " (expected prize " + std::to_string(bank) + ")";
            }
            const bool final =
                std::any_of(balances.begin(), balances.end(), [](long long b) { return b < 0; });
            balances[static_cast<std::size_t>(winner - 1)] += prize;
            rounds.push_back({0, 0, prize, winner, final ? 1 : 0});
            if (final) {
                matchOver = true;
            } else {
                payouts.push_back(balances);
            }
        } else if (w[0] == "match" && w.size() >= 10) {
            const std::size_t seats = std::stoul(w[3]);
            std::vector<long long> printed;
            for (std::size_t i = 0; i < seats; ++i) {
                printed.push_back(std::stoll(w[7 + i]));
            }
            if (printed != balances) {
                mismatch = line + " (balances differ from the traced ones)";
            }
            matches.push_back({0, std::stoll(w[5]), printed[0], w.back() == "1" ? 1 : 0});
        }
    }
};

// The figures of the whole session.
struct Figures {
    int kills = 0, restarts = 0, atTable = 0, migrations = 0, integrityFailures = 0, lostRows = 0,
        doubledRows = 0, resumeFaults = 0;
};

// Compares what the killed run printed with what the store gained, and adds up the faults.
void Compare(const Store& before, const Store& after, const BalanceTracker& run, Figures& f,
             const std::string& where) {
    // Nothing the store held before may change or go, but for the oldest results, which the history
    // lets go of as new ones come (one for each).
    const auto prefix = [](const auto& older, const auto& newer) {
        return older.size() <= newer.size() && std::equal(older.begin(), older.end(), newer.begin());
    };
    const long long lastResult = before.results.empty() ? 0 : before.results.back().id;
    std::vector<ResultRow> kept, addedResults;
    for (const auto& r : after.results) {
        (r.id <= lastResult ? kept : addedResults).push_back(r);
    }
    const std::size_t dropped = before.results.size() - std::min(before.results.size(), kept.size());
    const bool keptSame =
        kept.size() <= before.results.size() &&
        std::equal(kept.begin(), kept.end(), before.results.end() - static_cast<long>(kept.size()));
    if (!prefix(before.log, after.log) || !keptSame || dropped > addedResults.size()) {
        ++f.lostRows;
        ADD_FAILURE() << where << ": rows the store held before the run changed or went";
        return;
    }
    // The round rows the run added: those of its printed rounds, the last one perhaps not yet written.
    std::vector<LogRow> added(after.log.begin() + static_cast<long>(before.log.size()), after.log.end());
    std::vector<LogRow> printed = run.rounds;
    for (auto& r : added) {
        r.id = r.game = 0;
    }
    const auto sameRounds = [&](std::size_t n) {
        return added.size() == n && std::equal(added.begin(), added.end(), printed.begin());
    };
    if (!sameRounds(printed.size()) && !(printed.size() > 0 && sameRounds(printed.size() - 1))) {
        (added.size() > printed.size() ? f.doubledRows : f.lostRows) += 1;
        ADD_FAILURE() << where << ": " << printed.size() << " rounds printed, " << added.size()
                      << " round rows added";
    }
    // The results it added: those of its printed matches (whose rounds count those before a restart
    // too), and perhaps one written but not yet printed.
    const auto sameMatch = [](const ResultRow& printed, const ResultRow& stored) {
        return stored.rounds >= printed.rounds && stored.money == printed.money && stored.win == printed.win;
    };
    const bool sameResults =
        (addedResults.size() == run.matches.size() || addedResults.size() == run.matches.size() + 1) &&
        std::equal(run.matches.begin(), run.matches.end(), addedResults.begin(), sameMatch);
    if (!sameResults) {
        (addedResults.size() > run.matches.size() + 1 ? f.doubledRows : f.lostRows) += 1;
        std::string shown;
        for (const auto& r : run.matches) {
            shown += " printed(" + std::to_string(r.rounds) + "," + std::to_string(r.money) + "," +
                     std::to_string(r.win) + ")";
        }
        for (const auto& r : addedResults) {
            shown += " stored(" + std::to_string(r.rounds) + "," + std::to_string(r.money) + "," +
                     std::to_string(r.win) + ")";
        }
        ADD_FAILURE() << where << ": " << run.matches.size() << " matches printed, " << addedResults.size()
                      << " results added:" << shown;
    }
    // A match left to resume holds the balances of one of its payouts.
    if (after.savedBots != 0) {
        const bool known =
            std::find(run.payouts.begin(), run.payouts.end(), after.saved) != run.payouts.end();
        const long long sum = std::accumulate(after.saved.begin(), after.saved.end(), 0LL);
        if (!known || sum != kStartMoney * kSeats) {
            ++f.resumeFaults;
            std::string saved;
            for (auto b : after.saved) {
                saved += " " + std::to_string(b);
            }
            ADD_FAILURE() << where << ": the match to resume is saved with balances" << saved
                          << ", not those of a payout";
        }
    }
}

TEST(KillRestartTest, EveryRestartFindsTheStoreWholeWithEveryFinishedRoundAndMatchOnce) {
    testing_support::TempFolder folder("cardrow-crash");
    const std::string data = folder / "data";
    const std::string metrics = data + "/metrics.bytes";
    // Fixed, so a failing session can be run again as it was; the figures name the kill.
    const unsigned seed = 20261224;
    std::mt19937 random(seed);
    const int kills = kSanitized ? 50 : 70;
    const int timeout = kSanitized ? 60 : 20;
    const int slow = kSanitized ? 2 : 1;  // the sanitized game takes longer for everything

    Figures f;
    Store before = Store::Read(metrics);
    for (int k = 1; k <= kills; ++k) {
        const std::string where = "kill " + std::to_string(k) + " (seed " + std::to_string(seed) + ")";
        KillPoint point;
        bool migration = false;
        switch (random() % 6) {
            case 0:  // at a random moment
                point = {"", 0, static_cast<int>(random() % 1200) * slow};
                break;
            case 1:
            case 2:  // just as a round ends
                point = {"round", 1 + static_cast<int>(random() % 8), static_cast<int>(random() % 40)};
                break;
            case 3:  // just as a match ends
                point = {"match", 1, static_cast<int>(random() % 30)};
                break;
            case 4:  // between rounds, while the next deal goes out
                point = {"deal", 1 + static_cast<int>(random() % 12), static_cast<int>(random() % 15)};
                break;
            default:  // in the migration of a store written by an older version
                migration = before.exists && before.version > 0;
                point = {"", 0, static_cast<int>(random() % 120) * slow};
                break;
        }
        if (migration) {
            tessel::SQLiteConnection db(metrics, tessel::SQLiteOpenMode::ReadWrite);
            db.Execute("UPDATE _db_info SET number = 0 WHERE name = 'db_version'");
            ++f.migrations;
        }
        std::vector<long long> start(kSeats, kStartMoney);
        if (before.savedBots != 0) {
            start = before.saved;
        }
        BalanceTracker tracker(start);
        const std::vector<std::string> args = {"--headless",
                                               "--autoplay",
                                               "--trace",
                                               "--matches",
                                               "20",
                                               "--seed",
                                               std::to_string(seed + static_cast<unsigned>(k)),
                                               "--fps",
                                               "3",
                                               "--data-dir",
                                               data};
        // More matches than any kill point waits for, so every run is killed.
        KilledRun run = RunUntil(args, point, timeout);
        ++f.restarts;
        if (run.exitedByItself) {
            EXPECT_EQ(run.exitCode, 0) << where;
        } else {
            ++f.kills;
        }
        bool atTable = false;
        for (const auto& line : run.lines) {
            atTable = atTable || line.rfind("order ", 0) == 0;
            tracker.Feed(line);
        }
        f.atTable += atTable ? 1 : 0;
        if (!tracker.mismatch.empty()) {
            ++f.resumeFaults;
            ADD_FAILURE() << where << ": " << tracker.mismatch;
        }
        Store after = Store::Read(metrics);
        if (after.exists && after.integrity != "ok") {
            ++f.integrityFailures;
            ADD_FAILURE() << where << ": integrity_check says " << after.integrity;
        }
        Compare(before, after, tracker, f, where);
        before = after;
    }

    // A last run to its end: the game starts and plays on the store the kills left.
    BalanceTracker tracker(before.savedBots != 0 ? before.saved
                                                 : std::vector<long long>(kSeats, kStartMoney));
    KilledRun last = RunUntil({"--headless", "--autoplay", "--trace", "--matches", "2", "--seed", "1",
                               "--fps", "3", "--data-dir", data},
                              {"never", 1, 0}, timeout * 3);
    EXPECT_TRUE(last.exitedByItself);
    EXPECT_EQ(last.exitCode, 0);
    for (const auto& line : last.lines) {
        tracker.Feed(line);
    }
    EXPECT_EQ(tracker.matches.size(), 2u);
    EXPECT_EQ(tracker.mismatch, "");
    Store end = Store::Read(metrics);
    EXPECT_EQ(end.integrity, "ok");
    EXPECT_EQ(end.version, 1);
    Compare(before, end, tracker, f, "the last run");
    // Every finished match is summed up once: as many matches in the totals as final rounds.
    const auto finals =
        std::count_if(end.log.begin(), end.log.end(), [](const LogRow& r) { return r.final == 1; });
    EXPECT_EQ(finals, end.games);

    std::printf(
        "crash figures: kills %d, restarts %d, runs that reached the table %d, migrations %d, "
        "integrity failures %d, lost rows %d, doubled rows %d, resume faults %d, round rows %zu, "
        "results %zu\n",
        f.kills, f.restarts, f.atTable, f.migrations, f.integrityFailures, f.lostRows, f.doubledRows,
        f.resumeFaults, end.log.size(), end.results.size());
    EXPECT_GE(f.kills, 50);
}

}  // namespace
