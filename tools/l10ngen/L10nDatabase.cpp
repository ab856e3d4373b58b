#include "tools/l10ngen/L10nDatabase.h"

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/platform/SystemLanguage.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteTransaction.h"

namespace l10ngen {

namespace {

using tessel::SystemLanguage;

class LocalizedLayout : public tessel::RowLayout {
public:
    LocalizedLayout(std::string tableName, bool withKey) : RowLayout(std::move(tableName)) {
        AddKey("id", tessel::KeyPolicy::Assigned);
        for (int i = 0; i < tessel::kSystemLanguageCount; ++i) {
            const auto language = static_cast<SystemLanguage>(i);
            if (language != SystemLanguage::Hindi) {
                AddColumn(tessel::SystemLanguageName(language), tessel::ColumnKind::Text);
            }
        }
        if (withKey) {
            AddColumn("key", tessel::ColumnKind::Text);
        }
    }
};

void InsertRows(tessel::SQLiteConnection& db, const tessel::RowLayout& layout,
                const std::vector<LocalizedRow>& rows) {
    std::string names;
    std::string marks;
    for (const auto& column : layout.Columns()) {
        names += (names.empty() ? "" : ", ") + tessel::SQLiteConnection::QuoteIdentifier(column.name);
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string sql = "INSERT INTO " + tessel::SQLiteConnection::QuoteIdentifier(layout.TableName()) +
                            " (" + names + ") VALUES (" + marks + ")";
    for (const auto& row : rows) {
        std::vector<tessel::SQLiteValue> values;
        for (const auto& column : layout.Columns()) {
            if (column.name == "id") {
                values.emplace_back(static_cast<std::int64_t>(row.id));
            } else if (column.name == "key") {
                values.emplace_back(row.key);
            } else if (const auto language = tessel::ParseSystemLanguage(column.name)) {
                const auto text = row.texts.find(*language);
                values.emplace_back(text == row.texts.end() ? std::string() : text->second);
            } else {
                throw std::logic_error("no source for column " + column.name + " of " + layout.TableName());
            }
        }
        db.ExecuteValues(sql, values);
    }
}

}  // namespace

const tessel::RowLayout& L10nDatabase::GenericLayout() {
    static const LocalizedLayout layout("Generic", true);
    return layout;
}

const tessel::RowLayout& L10nDatabase::BotGroupsLayout() {
    static const LocalizedLayout layout("Bot_groups", false);
    return layout;
}

void L10nDatabase::Write(const std::string& path, const std::vector<LocalizedRow>& generic,
                         const std::vector<LocalizedRow>& botGroups, int databaseVersion) {
    const std::filesystem::path target(path);
    std::filesystem::path partial = target;
    partial += ".partial";
    std::filesystem::remove(partial);
    try {
        {
            tessel::SQLiteConnection db(partial, tessel::SQLiteOpenMode::ReadWriteCreate);
            tessel::SQLiteTransaction transaction(db);
            db.Execute("CREATE TABLE IF NOT EXISTS _db_info ( name TEXT, number INTEGER, text TEXT )");
            db.Execute("INSERT INTO _db_info (name, number, text) VALUES (?, ?, ?)",
                       std::string("db_version"), databaseVersion, nullptr);
            db.CreateTable(GenericLayout());
            InsertRows(db, GenericLayout(), generic);
            db.CreateTable(BotGroupsLayout());
            InsertRows(db, BotGroupsLayout(), botGroups);
            transaction.Commit();
        }
        std::filesystem::rename(partial, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

}  // namespace l10ngen
