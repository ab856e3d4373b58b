/*
 * Runs the generator binary as a child process on small tab-separated sources and checks its exit
 * status, its error text and the SQLite file it leaves. Run writes the two sources into the test's
 * own folder and passes their paths to RunWith, which spawns the tool, waits for it and collects
 * stderr. Tests of good input then open the output read-only and query it. Tests of bad input
 * compare the whole error text and look for output that should not be there. The paths in the
 * fixture are the link between these steps.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "data/L10nTypes/Bot_groups.h"
#include "data/L10nTypes/Generic.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "support/TempFolder.h"

using testing_support::TempFolder;

extern char** environ;

namespace {

// CARDROW_BINARY_DIR must be a string literal for this concatenation to compile. The tool has to
// be built before these tests run, since they start it from the build folder.
const std::string kTool = CARDROW_BINARY_DIR "/tools/l10ngen/l10ngen";

const std::string kGoodGeneric =
    "# comment\n"
    "key\tEnglish\tRussian\n"
    "winner\tWinner\tПобедитель\n"
    "rules_text\tLine one\\nLine two\\tand \\\\ a backslash\tСтрока\n";
// Ids run from 1 without gaps and each cell is a JSON array of three names, the form the fault
// cases below break one rule at a time.
const std::string kGoodBots =
    "id\tEnglish\tRussian\n"
    "1\t[\"Anna\", \"Max\", \"Victor\"]\t[\"Анна\", \"Макс\", \"Виктор\"]\n"
    "2\t[\"Olga\", \"Igor\", \"Sophie\"]\t[\"Ольга\", \"Игорь\", \"Софья\"]\n";

// A status of -1 means that the tool did not start or did not exit normally, which keeps it apart
// from the exit codes 0 and 1 the tests expect.
struct RunResult {
    int status = -1;
    std::string errors;
};

// A file that can't be read gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    return tessel::Application::ReadAllText(path).value_or(std::string());
}

// ASSERT_TRUE returns from this helper alone: a failed write marks the test as failed, but the
// calling test goes on.
void WriteFile(const std::string& path, const std::string& text) {
    ASSERT_TRUE(tessel::Application::WriteAllText(path, text)) << path;
}

// Runs the generator with these sources in a fresh folder, its messages captured.
class L10nGeneratorTest : public ::testing::Test {
protected:
    // Both sources are rewritten on each call, while outPath is left as it is. A test can
    // therefore put a file there first, or call Run twice, to see what happens to an earlier
    // output.
    RunResult Run(const std::string& generic, const std::string& bots) {
        WriteFile(genericPath, generic);
        WriteFile(botsPath, bots);
        return RunWith({kTool, "--generic", genericPath, "--bot-groups", botsPath, "--out", outPath});
    }

    // The arguments are taken by value because argv will point into these strings, so they must
    // stay alive and unmoved until the process has been spawned.
    RunResult RunWith(std::vector<std::string> args) {
        const std::string errorsPath = folder / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 1, standard output, is discarded. Descriptor 2 goes to a file, truncated on
        // opening so that a second run in the same test doesn't show the messages of the first.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        // The loop variable must be a reference: pointers into copies would dangle after each
        // pass.
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        // The argument list has no length of its own, so a null pointer has to end it.
        argv.push_back(nullptr);
        pid_t pid = 0;
        RunResult result;
        // posix_spawn returns 0 on success and an error number otherwise. On failure there is no
        // child to wait for and the status stays -1.
        if (posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            // Waiting here also ensures that the tool has finished writing its messages before
            // they are read below.
            waitpid(pid, &status, 0);
            // WEXITSTATUS has a meaning only after a normal exit, so a tool killed by a signal is
            // reported as -1.
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.errors = ReadFile(errorsPath);
        return result;
    }

    // Members are initialised in the order of declaration, so the folder must stay above the paths
    // built from it.
    TempFolder folder;
    std::string genericPath = folder / "generic.tsv";
    std::string botsPath = folder / "bot_groups.tsv";
    // The fixture never creates this file, so its existence after a run shows that the tool, or
    // the test itself, wrote it.
    std::string outPath = folder / "localization.bytes";
};

// The names keep the order of the layout, so comparing them with a table's columns checks the
// order as well as the names.
std::vector<std::string> ColumnNames(const tessel::RowLayout& layout) {
    std::vector<std::string> names;
    for (const auto& column : layout.Columns()) {
        names.push_back(column.name);
    }
    return names;
}

TEST_F(L10nGeneratorTest, WritesTheTablesOfTheRowTypesAndTheVersionRow) {
    const auto result = Run(kGoodGeneric, kGoodBots);
    ASSERT_EQ(result.status, 0) << result.errors;

    tessel::SQLiteConnection db(outPath, tessel::SQLiteOpenMode::ReadOnly);
    // No --db-version is passed by Run, so the number expected here is the default.
    const auto version = db.QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'");
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0].Integer("number"), 1);
    // The expected columns come from the row types rather than from a list in the test, so a
    // column added to a type is expected in the database too.
    EXPECT_EQ(db.TableColumnNames("Generic"), ColumnNames(L10nTypes::Generic::Schema()));
    EXPECT_EQ(db.TableColumnNames("Bot_groups"), ColumnNames(L10nTypes::Bot_groups::Schema()));
    // One text column per language but Hindi, besides id (and key).
    EXPECT_EQ(db.TableColumnNames("Bot_groups").size(), 1u + tessel::kSystemLanguageCount - 1);
}

TEST_F(L10nGeneratorTest, RussianShortWordsKeepWithTheNextWordAndDashesWithTheWordBefore) {
    // These two bytes are the UTF-8 form of the no-break space U+00A0.
    const std::string nbsp = "\xC2\xA0";
    struct Case {
        const char* english;
        const char* russian;
        std::string expected;  // the Russian as stored
    };
    // In "Внесите по 50 монет" the spaces after "по" and after "50" become no-break spaces, while
    // the one after "Внесите" stays ordinary. With a dash it is the space before it that changes,
    // not the one after.
    const Case cases[] = {
        {"Watch which rows", "Следите, в каких рядах", "Следите, в" + nbsp + "каких рядах"},
        {"Drops below zero", "Баланс окажется в минусе", "Баланс окажется в" + nbsp + "минусе"},
        {"Finish it later.", "Доиграть её позже.", "Доиграть её" + nbsp + "позже."},
        {"Pay 50 coins", "Внесите по 50 монет", "Внесите по" + nbsp + "50" + nbsp + "монет"},
        {"Down: 8", "Вниз — 8, 7", "Вниз" + nbsp + "— 8, 7"},
        {"Lines", "Одна и\\nдругая", "Одна и\nдругая"},  // a line break stays one
        {"Long words", "Длинные слова остаются", "Длинные слова остаются"},
    };
    std::string generic = "key\tEnglish\tRussian\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The index makes the keys distinct, as the generator refuses a repeated key.
        generic += "text" + std::to_string(i) + "\t" + cases[i].english + "\t" + cases[i].russian + "\n";
    }
    const auto result = Run(generic, kGoodBots);
    ASSERT_EQ(result.status, 0) << result.errors;
    tessel::SQLiteConnection db(outPath, tessel::SQLiteOpenMode::ReadOnly);
    // Ids follow the order of the file, so sorting by id pairs rows[i] with cases[i].
    const auto rows = db.QueryRows("SELECT key, English, Russian FROM Generic ORDER BY id");
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(rows[i].Text("Russian"), cases[i].expected) << cases[i].russian;
        EXPECT_EQ(rows[i].Text("English"), cases[i].english) << "English is left as written";
    }
}

TEST_F(L10nGeneratorTest, WritesTheVersionItIsGiven) {
    WriteFile(genericPath, kGoodGeneric);
    WriteFile(botsPath, kGoodBots);
    ASSERT_EQ(RunWith({kTool, "--generic", genericPath, "--bot-groups", botsPath, "--out", outPath,
                       "--db-version", "7"})
                  .status,
              0);
    tessel::SQLiteConnection db(outPath, tessel::SQLiteOpenMode::ReadOnly);
    EXPECT_EQ(db.QueryRows("SELECT number FROM _db_info WHERE name = 'db_version'").at(0).Integer("number"),
              7);
}

// The comment line in the source takes no id: "winner" gets 1 and "rules_text" gets 2. German has
// no column in the source, and its text is stored as empty.
TEST_F(L10nGeneratorTest, NumbersGenericRowsInFileOrderAndDecodesEscapes) {
    ASSERT_EQ(Run(kGoodGeneric, kGoodBots).status, 0);
    tessel::SQLiteConnection db(outPath, tessel::SQLiteOpenMode::ReadOnly);
    const auto rows = db.QueryRows("SELECT id, key, English, Russian, German FROM Generic ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Integer("id"), 1);
    EXPECT_EQ(rows[0].Text("key"), "winner");
    EXPECT_EQ(rows[0].Text("Russian"), "Победитель");
    EXPECT_EQ(rows[0].Text("German"), "");
    EXPECT_EQ(rows[1].Integer("id"), 2);
    EXPECT_EQ(rows[1].Text("English"), "Line one\nLine two\tand \\ a backslash");
}

TEST_F(L10nGeneratorTest, KeepsBotGroupCellsAsWritten) {
    ASSERT_EQ(Run(kGoodGeneric, kGoodBots).status, 0);
    tessel::SQLiteConnection db(outPath, tessel::SQLiteOpenMode::ReadOnly);
    const auto rows = db.QueryRows("SELECT id, Russian FROM Bot_groups ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].Integer("id"), 2);
    // The cell is checked as JSON by the generator but stored as its original text, with the
    // blanks after the commas kept.
    EXPECT_EQ(rows[1].Text("Russian"), "[\"Ольга\", \"Игорь\", \"Софья\"]");
}

TEST_F(L10nGeneratorTest, AcceptsWindowsLineEndsAndAByteOrderMark) {
    // A hexadecimal escape takes in as many hex digits as follow it. The "k" of "key" is not one,
    // so \xBF ends where it should; a column name starting with a to f would need a split literal.
    const std::string generic = "\xEF\xBB\xBFkey\tEnglish\tRussian\r\nok\tOK\tОК\r\n";
    ASSERT_EQ(Run(generic, kGoodBots).status, 0);
    tessel::SQLiteConnection db(outPath, tessel::SQLiteOpenMode::ReadOnly);
    const auto rows = db.QueryRows("SELECT key, Russian FROM Generic");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text("key"), "ok");
    EXPECT_EQ(rows[0].Text("Russian"), "ОК");
}

TEST_F(L10nGeneratorTest, ReplacesAnEarlierDatabase) {
    // The file already at the output path isn't a database, so a run that tried to open and update
    // it would fail.
    WriteFile(outPath, "not a database");
    ASSERT_EQ(Run(kGoodGeneric, kGoodBots).status, 0);
    tessel::SQLiteConnection db(outPath, tessel::SQLiteOpenMode::ReadOnly);
    EXPECT_EQ(db.QueryRows("SELECT id FROM Bot_groups").size(), 2u);
}

struct SourceFault {
    const char* name;
    bool inBotGroups;  // the fault is in the bot-group table, else in the Generic table
    std::string text;
    // Lines count from 1 and include comments and blank lines. In MissingField the header is 1,
    // "ok" 2, the note 3 and the faulty row 4. A 0 means that the message names the file without a
    // line.
    int line;
    // The text after the location and ": error: ", without the line end.
    const char* message;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const SourceFault& c, std::ostream* out) {
    *out << c.name;
}

class L10nGeneratorFaultTest : public L10nGeneratorTest, public ::testing::WithParamInterface<SourceFault> {};

TEST_P(L10nGeneratorFaultTest, FailsNamingFileAndLineAndWritesNothing) {
    const SourceFault& fault = GetParam();
    // The other source is always a good one, so the error can come from just the table under test.
    const auto result = fault.inBotGroups ? Run(kGoodGeneric, fault.text) : Run(fault.text, kGoodBots);
    EXPECT_EQ(result.status, 1);
    const std::string& file = fault.inBotGroups ? botsPath : genericPath;
    const std::string location = fault.line > 0 ? file + ":" + std::to_string(fault.line) : file;
    // Comparing the whole of stderr also proves that the tool stops at one message.
    EXPECT_EQ(result.errors, location + ": error: " + fault.message + "\n");
    EXPECT_FALSE(std::filesystem::exists(outPath));
    EXPECT_FALSE(std::filesystem::exists(outPath + ".partial"));
}

const std::string kHeader = "key\tEnglish\tRussian\n";
const std::string kBotHeader = "id\tEnglish\tRussian\n";
const std::string kBotRow1 = "1\t[\"A\", \"B\", \"C\"]\t[\"А\", \"Б\", \"В\"]\n";

// Columns in the messages count from 1 across the whole line, a tab taking one: in "ok", tab,
// "O\K" the backslash is at column 5. The names given by the lambda at the end become parts of
// test names, so they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Sources, L10nGeneratorFaultTest,
    ::testing::Values(
        SourceFault{"MissingField", false, kHeader + "ok\tOK\tОК\n# note\nwinner\tWinner\n", 4,
                    "expected 3 tab-separated fields, found 2"},
        SourceFault{"ExtraField", false, kHeader + "ok\tOK\tОК\tlost\n", 2,
                    "expected 3 tab-separated fields, found 4"},
        SourceFault{"EmptyText", false, kHeader + "ok\tOK\t\n", 2, "no Russian text for 'ok'"},
        SourceFault{"EmptyKey", false, kHeader + "\tOK\tОК\n", 2, "empty key"},
        SourceFault{"KeyWithBlank", false, kHeader + "new game\tNew game\tНовая игра\n", 2,
                    "the key 'new game' may hold only letters, digits and '_'"},
        SourceFault{"RepeatedKey", false, kHeader + "ok\tOK\tОК\n\nok\tFine\tЛадно\n", 4,
                    "the key 'ok' is already defined above"},
        SourceFault{"StrayBackslash", false, kHeader + "ok\tO\\K\tОК\n", 2,
                    "a backslash must start \\n, \\t or \\\\ (column 5)"},
        SourceFault{"BrokenUtf8", false, kHeader + "ok\tOK\t\xD0\n", 2, "not valid UTF-8 (column 7)"},
        SourceFault{"ControlCharacter", false, kHeader + "ok\tO\x01K\tОК\n", 2,
                    "control character in the text (column 5)"},
        SourceFault{"UnknownLanguage", false, "key\tEnglish\tKlingon\nok\tOK\tOK\n", 1,
                    "unknown language column 'Klingon'"},
        SourceFault{"HindiColumn", false, "key\tEnglish\tHindi\nok\tOK\tOK\n", 1, "Hindi has no text column"},
        SourceFault{"WrongFirstColumn", false, "name\tEnglish\nok\tOK\n", 1,
                    "the header must start with the column 'key', not 'name'"},
        SourceFault{"NoRows", false, kHeader, 1, "the table has no rows"},
        SourceFault{"NoHeader", false, "# nothing here\n", 0, "no header line"},
        SourceFault{"IdGap", true,
                    kBotHeader + kBotRow1 + "3\t[\"D\", \"E\", \"F\"]\t[\"Г\", \"Д\", \"Е\"]\n", 3,
                    "expected row id 2, found '3' (ids run from 1 without gaps)"},
        SourceFault{"IdNotANumber", true, kBotHeader + "one\t[\"A\", \"B\", \"C\"]\t[\"А\", \"Б\", \"В\"]\n",
                    2, "expected row id 1, found 'one' (ids run from 1 without gaps)"},
        SourceFault{"NotJson", true, kBotHeader + "1\t[\"A\", \"B\", \"C\"]\t[Анна, Б, В]\n", 2,
                    "Russian: not valid JSON"},
        SourceFault{"TwoNames", true, kBotHeader + "1\t[\"A\", \"B\"]\t[\"А\", \"Б\", \"В\"]\n", 2,
                    "English: expected a JSON array of three names"},
        SourceFault{"NotAnArray", true, kBotHeader + "1\t{\"a\": 1}\t[\"А\", \"Б\", \"В\"]\n", 2,
                    "English: expected a JSON array of three names"},
        SourceFault{"NumberAsName", true, kBotHeader + "1\t[\"A\", 2, \"C\"]\t[\"А\", \"Б\", \"В\"]\n", 2,
                    "English: every name must be a non-empty JSON string"},
        SourceFault{"RepeatedName", true, kBotHeader + "1\t[\"A\", \"B\", \"C\"]\t[\"А\", \"Б\", \"А\"]\n", 2,
                    "Russian: the name 'А' appears twice"}),
    [](const ::testing::TestParamInfo<SourceFault>& info) { return std::string(info.param.name); });

TEST_F(L10nGeneratorTest, AMissingSourceFileFailsNamingTheFile) {
    WriteFile(botsPath, kGoodBots);
    const std::string missing = folder / "absent.tsv";
    // RunWith is called directly because Run would create the file that has to be absent.
    const auto result = RunWith({kTool, "--generic", missing, "--bot-groups", botsPath, "--out", outPath});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, missing + ": error: cannot open the file\n");
    EXPECT_FALSE(std::filesystem::exists(outPath));
}

TEST_F(L10nGeneratorTest, AFaultKeepsAnEarlierDatabaseUntouched) {
    ASSERT_EQ(Run(kGoodGeneric, kGoodBots).status, 0);
    const std::string before = ReadFile(outPath);
    // The only row has id 2 where 1 is expected, so this second run fails while the database of
    // the first is still in place.
    ASSERT_EQ(Run(kGoodGeneric, kBotHeader + "2\t[\"A\", \"B\", \"C\"]\t[\"А\", \"Б\", \"В\"]\n").status, 1);
    EXPECT_EQ(ReadFile(outPath), before);
}

}  // namespace
