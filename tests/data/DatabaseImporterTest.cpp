/*
 * Checks how the importer fills a missing metrics.bytes from an earlier data.db and then moves on
 * to the Main scene. Tests lay out files in temporary folders, run the importer by loading the
 * Import scene, and read the log and the metrics file to see what was searched and copied. The
 * files hold short words instead of databases, so the content of metrics.bytes names its source.
 * Files and the legacy path must be in place before RunImporter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/DatabaseImporter.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneManager.h"

namespace {

using data_test::DataFixture;
using data_test::ReadFile;
using data_test::WriteFile;

class DatabaseImporterTest : public DataFixture {
protected:
    DatabaseImporterTest() {
        // The builder runs when the scene loads, so it uses the value legacy has then and a test
        // may change it first. It captures this, so the registration must not outlive the fixture.
        tessel::SceneManager::RegisterScene("Import", [this](tessel::Scene&) {
            auto& importer = tessel::Object::Create("Importer").AddComponent<DatabaseImporter>();
            if (!legacy.empty()) {
                importer.legacyDatabasePath = legacy;
            }
        });
        tessel::SceneManager::RegisterScene("Main",
                                            [](tessel::Scene&) { tessel::Object::Create("MainMarker"); });
    }
    ~DatabaseImporterTest() override { tessel::SceneManager::ForgetRegistrations(); }

    void RunImporter() {
        tessel::SceneManager::LoadScene("Import");
        Frames(2);
    }

    // The importer's lines, in order.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const std::string& message : log->Messages()) {
            // FOUND also matches NOT FOUND. The tests rely on the resulting order: the paths at
            // index 0, then metrics.bytes, data.db in the persistent folder, data.db in the data
            // folder, and the legacy path at 4 when one is set.
            if (message.find("FOUND") != std::string::npos || message.rfind("PATH: ", 0) == 0) {
                lines.push_back(message);
            }
        }
        return lines;
    }

    std::string metrics = folder / "metrics.bytes";
    std::string legacy = folder / "legacy/app_data/data.db";
};

TEST_F(DatabaseImporterTest, NothingToImportLogsEveryPlaceAndLoadsMain) {
    RunImporter();

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "PATH: " + folder.path() + "/; OTHER:" + dataFolder,
                           "metrics.bytes NOT FOUND",
                           "data.db NOT FOUND",
                           dataFolder + "/data.db NOT FOUND",
                           legacy + " NOT FOUND",
                       }));
    EXPECT_FALSE(std::filesystem::exists(metrics));
    ASSERT_NE(tessel::SceneManager::GetSceneByName("Main"), nullptr);
    EXPECT_NE(tessel::Object::Find("MainMarker"), nullptr);
}

// The desktop has no earlier installation's path: nothing looked for there, nothing logged.
TEST_F(DatabaseImporterTest, WithoutALegacyPathThatStepIsSkippedSilently) {
    legacy.clear();  // the importer keeps its own default

    RunImporter();

    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "PATH: " + folder.path() + "/; OTHER:" + dataFolder,
                           "metrics.bytes NOT FOUND",
                           "data.db NOT FOUND",
                           dataFolder + "/data.db NOT FOUND",
                       }));
    EXPECT_NE(tessel::Object::Find("MainMarker"), nullptr);
}

// The two contents differ, so a replaced file would read "earlier". The importer still looks for
// data.db and logs it, although nothing gets copied.
TEST_F(DatabaseImporterTest, ExistingMetricsFileIsNeverReplaced) {
    WriteFile(metrics, "current");
    WriteFile(folder / "data.db", "earlier");

    RunImporter();

    EXPECT_EQ(Lines()[1], "metrics.bytes FOUND");
    EXPECT_EQ(Lines()[2], "data.db FOUND");
    EXPECT_EQ(ReadFile(metrics), "current");
}

// Journals of a metrics file removed without them would be played into the copy when it opens.
TEST_F(DatabaseImporterTest, JournalsLeftBesideAMissingMetricsFileGoBeforeTheCopy) {
    // SQLite names its side files by appending to the database name, as in metrics.bytes-wal, so
    // leftovers would pair up with a new file of that name.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        WriteFile(metrics + suffix, "of a removed file");
    }
    WriteFile(folder / "data.db", "earlier");

    RunImporter();

    EXPECT_EQ(ReadFile(metrics), "earlier");
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        EXPECT_FALSE(std::filesystem::exists(metrics + suffix)) << suffix;
    }
}

struct SourcesCase {
    const char* label;
    bool inPersistent;
    bool inData;
    bool inLegacy;
    const char* copied;
};

// The case's name, so that the test's name reads as the case.
void PrintTo(const SourcesCase& c, std::ostream* out) {
    *out << c.label;
}

class DatabaseImporterSourcesTest : public DatabaseImporterTest,
                                    public ::testing::WithParamInterface<SourcesCase> {};

TEST_P(DatabaseImporterSourcesTest, OnlyTheFirstSourceFoundIsCopied) {
    const SourcesCase& c = GetParam();
    // The legacy folder exists in every case, so the file alone decides between FOUND and NOT
    // FOUND.
    std::filesystem::create_directories(std::filesystem::path(legacy).parent_path());
    if (c.inPersistent) {
        WriteFile(folder / "data.db", "persistent");
    }
    if (c.inData) {
        WriteFile(dataFolder + "/data.db", "data");
    }
    if (c.inLegacy) {
        WriteFile(legacy, "legacy");
    }

    RunImporter();

    // Later places are still logged once a source is found: data_and_legacy gives NOT FOUND,
    // FOUND, FOUND for the three places, while metrics.bytes holds "data".
    EXPECT_EQ(ReadFile(metrics), c.copied);
    const auto lines = Lines();
    // Stops the test on another count, because the indexes below need all five lines.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "metrics.bytes NOT FOUND");
    EXPECT_EQ(lines[2], std::string("data.db ") + (c.inPersistent ? "FOUND" : "NOT FOUND"));
    EXPECT_EQ(lines[3], dataFolder + "/data.db " + (c.inData ? "FOUND" : "NOT FOUND"));
    EXPECT_EQ(lines[4], legacy + " " + (c.inLegacy ? "FOUND" : "NOT FOUND"));
}

// The labels become test names, so they must be unique and use only letters, digits and
// underscores. Together the cases fix the precedence: persistent folder, data folder, legacy path.
INSTANTIATE_TEST_SUITE_P(
    Places, DatabaseImporterSourcesTest,
    ::testing::Values(SourcesCase{"all", true, true, true, "persistent"},
                      SourcesCase{"data_and_legacy", false, true, true, "data"},
                      SourcesCase{"persistent_and_legacy", true, false, true, "persistent"},
                      SourcesCase{"legacy_only", false, false, true, "legacy"}),
    [](const ::testing::TestParamInfo<SourcesCase>& info) { return std::string(info.param.label); });

TEST_F(DatabaseImporterTest, FailedCopyIsLoggedAndMainStillLoads) {
    // A folder in the way of the metrics file: it is no file, and nothing can be copied over it.
    std::filesystem::create_directories(metrics);
    WriteFile(folder / "data.db", "earlier");
    // The failed copy logs an error naming this path, which TearDown would otherwise report as
    // unexpected.
    ExpectErrors(metrics);

    RunImporter();

    // A folder at that path counts as not found, so the importer goes on to attempt the copy.
    EXPECT_EQ(Lines()[1], "metrics.bytes NOT FOUND");
    EXPECT_TRUE(log->Contains("Cannot copy " + (folder / "data.db") + " to " + metrics));
    EXPECT_NE(tessel::SceneManager::GetSceneByName("Main"), nullptr);
}

}  // namespace
