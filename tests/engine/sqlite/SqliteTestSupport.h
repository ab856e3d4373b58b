/*
 * Shared helpers for the SQLite tests: whole-file reading and writing through the engine, and
 * sample row types to store and read back. Each row type has a static Schema that ties its fields
 * to column names, so it can be given to typed calls such as CreateTable and Query. Between them
 * the types cover a key behind a virtual base, a key with an explicit policy, no key at all, and a
 * column kind that differs from the field's type.
 */
#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/platform/Application.h"
#include "engine/sqlite/RowSchema.h"

namespace sqlite_test {

using TempFolder = testing_support::TempFolder;

// ASSERT_TRUE needs a function returning void and on failure leaves just this helper; the calling
// test is marked failed but carries on.
inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
    ASSERT_TRUE(tessel::Application::WriteAllText(path.string(), content)) << path;
}

// Empty for a missing file.
inline std::string ReadFile(const std::filesystem::path& path) {
    return tessel::Application::ReadAllText(path.string()).value_or(std::string());
}

// A polymorphic base like the game's row base: the key is reached through virtual accessors.
struct RowBase {
    virtual ~RowBase() = default;
    virtual int GetId() const = 0;
};

struct GameResult : RowBase {
    int id = 0;
    int duration = 0;
    std::string datetime;
    int rounds = 0;
    int money = 0;
    int is_win = 0;

    int GetId() const override { return id; }
    // Compares the key as well, so a row built in a test equals the stored one only once its id
    // has been filled in.
    bool operator==(const GameResult& other) const {
        return id == other.id && duration == other.duration && datetime == other.datetime &&
               rounds == other.rounds && money == other.money && is_win == other.is_win;
    }

    static const tessel::RowSchema<GameResult>& Schema() {
        // Built on the first call and kept until the program ends, so the returned reference stays
        // valid.
        static const auto schema = tessel::RowSchema<GameResult>("game_results")
                                       .Key("id", &GameResult::id)
                                       .Column("duration", &GameResult::duration)
                                       .Column("datetime", &GameResult::datetime)
                                       .Column("rounds", &GameResult::rounds)
                                       .Column("money", &GameResult::money)
                                       .Column("is_win", &GameResult::is_win);
        return schema;
    }
};

// Adds a 64-bit integer and a double to the field types of GameResult. It has no equality
// operator, so its fields have to be compared one by one.
struct RoundLog : RowBase {
    int id = 0;
    int game_id = 0;
    std::int64_t date = 0;
    double share = 0;

    int GetId() const override { return id; }

    static const tessel::RowSchema<RoundLog>& Schema() {
        static const auto schema = tessel::RowSchema<RoundLog>("achievements_log")
                                       .Key("id", &RoundLog::id)
                                       .Column("game_id", &RoundLog::game_id)
                                       .Column("date", &RoundLog::date)
                                       .Column("share", &RoundLog::share);
        return schema;
    }
};

// Shaped like the named-variables table: a float kept in an INTEGER column, a text that may be absent.
struct Variable {
    int id = 0;
    std::string name;
    float number = 0;
    // Keeps null apart from an empty string, which a plain std::string could not.
    std::optional<std::string> text;

    static const tessel::RowSchema<Variable>& Schema() {
        // An INTEGER column in SQLite turns 3.0 into the integer 3 but keeps 2.5 as a real, so
        // reading number back has to cope with both.
        static const auto schema = tessel::RowSchema<Variable>("Variables")
                                       .Key("id", &Variable::id, tessel::KeyPolicy::AutoIncrement)
                                       .Column("name", &Variable::name)
                                       .Column("number", &Variable::number, tessel::ColumnKind::Integer)
                                       .Column("text", &Variable::text);
        return schema;
    }
};

// A row type without a key, like the version table.
struct InfoRow {
    std::string name;
    float number = 0;
    std::optional<std::string> text;

    static const tessel::RowSchema<InfoRow>& Schema() {
        static const auto schema = tessel::RowSchema<InfoRow>("_db_info")
                                       .Column("name", &InfoRow::name)
                                       .Column("number", &InfoRow::number, tessel::ColumnKind::Integer)
                                       .Column("text", &InfoRow::text);
        return schema;
    }
};

}  // namespace sqlite_test
