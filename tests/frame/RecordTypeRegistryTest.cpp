/*
 * Checks that RecordTypeRegistry files types under a group name and that GetTypesInNamespace
 * returns them in the order of their first registration. The registry is shared by the whole
 * process, so the fixture empties it around each test.
 */
#include "frame/RecordTypeRegistry.h"

#include <gtest/gtest.h>

#include "frame/Utils.h"

namespace FirstRows {
// The structs are empty because just their names and type identities are compared.
struct table_one {};
struct table_two {};
}  // namespace FirstRows
namespace SecondRows {
// Shares its plain name with a type of the other group, so only the type identity can tell the two
// apart.
struct table_one {};
}  // namespace SecondRows

namespace {

std::vector<std::string> Names(const std::vector<Vare::RecordType>& types) {
    std::vector<std::string> out;
    for (const auto& t : types) {
        out.push_back(t.name);
    }
    return out;
}

class RecordTypeRegistryTest : public ::testing::Test {
protected:
    // Clearing before the test removes what was registered earlier, and clearing after it leaves
    // nothing for later tests.
    void SetUp() override { Vare::RecordTypeRegistry::Clear(); }
    void TearDown() override { Vare::RecordTypeRegistry::Clear(); }
};

TEST_F(RecordTypeRegistryTest, GroupsKeepDeclarationOrderAndClassNames) {
    Vare::RecordTypeRegistry::Register<FirstRows::table_two>("FirstRows");
    Vare::RecordTypeRegistry::Register<SecondRows::table_one>("SecondRows");
    Vare::RecordTypeRegistry::Register<FirstRows::table_one>("FirstRows");

    auto first = Vare::Utils::GetTypesInNamespace("FirstRows");
    // table_two comes first because it was registered first, and the entry from the other group in
    // between does not show. Names come without their namespace.
    EXPECT_EQ(Names(first), (std::vector<std::string>{"table_two", "table_one"}));
    EXPECT_EQ(first[0].type, std::type_index(typeid(FirstRows::table_two)));
    EXPECT_EQ(first[0].nameSpace, "FirstRows");

    auto second = Vare::Utils::GetTypesInNamespace("SecondRows");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].type, std::type_index(typeid(SecondRows::table_one)));
}

TEST_F(RecordTypeRegistryTest, RegisteringAgainAddsNothingAndUnknownGroupsAreEmpty) {
    Vare::RecordTypeRegistry::Register<FirstRows::table_one>("FirstRows");
    Vare::RecordTypeRegistry::Register<FirstRows::table_two>("FirstRows");
    Vare::RecordTypeRegistry::Register<FirstRows::table_one>("FirstRows");
    // The repeated registration neither adds an entry nor moves table_one to the end.
    EXPECT_EQ(Names(Vare::Utils::GetTypesInNamespace("FirstRows")),
              (std::vector<std::string>{"table_one", "table_two"}));
    EXPECT_TRUE(Vare::Utils::GetTypesInNamespace("MetricsTypes").empty());
    EXPECT_TRUE(Vare::Utils::GetTypesInNamespace("").empty());
}

}  // namespace
