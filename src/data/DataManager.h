#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/DBInfo.h"
#include "data/DataManagerException.h"
#include "data/DataType.h"
#include "data/DataTypeRegistry.h"
#include "data/DataVariable.h"
#include "data/DataVariableInitializer.h"
#include "data/DatabaseFile.h"
#include "data/Table.h"
#include "engine/sqlite/RowLayout.h"
#include "engine/sqlite/RowSchema.h"
#include "engine/sqlite/RowTypeInfo.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteTransaction.h"
#include "frame/VareBehavior.h"

// One data store over one SQLite database: named variables, and typed tables of the row types of
// its group, optionally cached in memory. It opens the DatabaseFile on its object when created,
// then brings the database in line with the code (version table, tables, declared variables,
// migration at a version change, row caches).
//
// A transaction on the store's connection (a tessel::SQLiteTransaction) makes its writes one unit.
// When a unit, or one nested in it, is rolled back (by its caller, or by SQLite itself after a full
// disk or an I/O error), what it wrote into the caches is read again from the file, so the caches
// hold what the file does; a commit costs the caches nothing.
//
// No statement carries outside text: variable names and ids are bound parameters, and table and
// column names come only from registered row types (quoted) or from the database's own catalogue.
// Main thread only.
class DataManager : public VareBehavior {
public:
    // Table names compared as SQLite does, without regard to ASCII case.
    struct NameLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using RowList = std::vector<std::shared_ptr<DataType>>;
    using TableMap = std::map<std::string, Table, NameLess>;

    // Name of the group of row types that belong to this store; required.
    std::string dataTypesNamespace;
    // Schema version the code expects; a database at another version is rebuilt.
    int32_t dataBaseVersion = 1;
    // No reconciliation of variables, no schema update, and row writes are refused.
    bool isReadOnly = false;
    // Tables of row types are read into memory at start-up and reads are served from there.
    bool enableDataCaching = false;
    // Declared variables with their defaults, written once for names the table lacks; rows of
    // other names are deleted at start-up.
    std::vector<DataVariableInitializer> dataVariablesDeclaration;

    // The start-up sequence. A damaged working file is kept beside as <file>.corrupt-<unix time>
    // and the store starts on a new one. A working file that cannot be used at all (its path holds
    // a folder, a pipe, a device, a dangling link; it cannot be made, or kept aside when damaged)
    // gives a store in memory that saves nothing, and the log and the SaveProblem say so. A file of
    // a newer version is copied beside as <file>.version-<stored>-<unix time> before it is taken
    // to this version, and tables of row types it lacks are made anew. Other failures are logged
    // naming the file and pass through.
    // A store that writes logs "Database file '<path>' cannot be written: <why>" when its file or
    // folder refuses writes, and "... cannot be created: <why>" when its file cannot be made; both
    // are reported as a SaveProblem. A damaged file that cannot be kept aside is reported with the
    // damage and why. A file that cannot be written is
    // opened with a rollback journal whatever journal its DatabaseFile asks for.
    void Awake() override;
    void OnDestroy() override;

    // The open connection, or nullptr when the file could not be opened or has been closed since.
    tessel::SQLiteConnection* sqlite() const { return file_ ? file_->Connection() : nullptr; }
    // The open connection; raises "Database of '<object>' is not open" when there is none.
    tessel::SQLiteConnection& Database() const;
    // Tables detected in the database, except _db_info.
    const TableMap& tables() const { return tables_; }
    // Row caches by table name; "Variables" holds the variables cache.
    const std::map<std::string, RowList>& cache() const { return cache_; }
    DBInfo* dbInfo() const { return dbInfo_.get(); }

    // A copy of the variable's current value, with node parsed from its text. The name gets the
    // save-slot postfix unless it is "factory_id" or isDirectCall is true.
    DataVariable GetVariable(const std::string& name, bool isDirectCall = false);
    // Writes number and text under the stored name (postfix as in GetVariable).
    void SetVariable(const DataVariable& var, bool isDirectCall);
    // Writes a number (integers, floating point, bool as 1 or 0) or a text under exactly this name;
    // a number leaves the stored text as it is and a text the stored number. Another type, or an
    // absent text, raises "Unknown variable type '<type>'" and writes nothing.
    template <class T>
    void SetVariable(const std::string& name, const T& value);

    // All rows of T: with a cache, the cached row objects themselves in a new list.
    template <tessel::RowType T>
    std::vector<std::shared_ptr<T>> GetTableData();
    // The row with that id; raises "No row with ID <id> in table <name>" when there is none.
    template <tessel::RowType T>
    std::shared_ptr<T> GetRowData(int32_t rowID);
    // As above, but a missing row gives nullptr and rowDataExists false.
    template <tessel::RowType T>
    std::shared_ptr<T> GetRowData(int32_t rowID, bool& rowDataExists);
    template <tessel::RowType T>
    std::shared_ptr<T> Find(const std::function<bool(const T&)>& match);
    template <tessel::RowType T>
    std::vector<std::shared_ptr<T>> FindAll(const std::function<bool(const T&)>& match);
    // Hands every row of T to visit in GetTableData's order without making a list (with a cache, the
    // cached rows themselves), for reads over long tables. visit must not write to the store.
    template <tessel::RowType T>
    void ForEachRowData(const std::function<void(const T&)>& visit);

    // Stores the row, giving it the table's highest id + 1 when its id is 0; the cache keeps the
    // object itself. Returns the id given, or the table's highest id before the insert when the
    // row brought its own. When the insert fails, a row that came without an id is left without.
    template <tessel::RowType T>
    int32_t AddRowData(const std::shared_ptr<T>& row);
    // All rows in one batch (none stored when one fails); returns the last id given out.
    template <tessel::RowType T>
    int32_t AddTableData(const std::vector<std::shared_ptr<T>>& rows);
    // Writes the row by its id; the cache then holds this object in place of the old one.
    template <tessel::RowType T>
    void UpdateRowData(const std::shared_ptr<T>& data);
    // Row by row; stops at the first row without an id, the rows before it stay updated.
    template <tessel::RowType T>
    void UpdateTableData(const std::vector<std::shared_ptr<T>>& rows);
    template <tessel::RowType T>
    void DeleteRowData(const std::shared_ptr<T>& rowData);
    template <tessel::RowType T>
    void DeleteRowData(int32_t rowID);
    // Row by row; stops at the first row without an id, the rows before it stay deleted.
    template <tessel::RowType T>
    void DeleteTableData(const std::vector<std::shared_ptr<T>>& rows);
    // Every id in order, 0 included.
    template <tessel::RowType T>
    void DeleteTableData(const std::vector<int32_t>& dataIDs);
    // Deletes in one statement every row of T that meets the condition, and takes the same rows out
    // of the cache, the others keeping their order. The condition is SQL over T's columns written in
    // the code (say "\"date\" < ?"); its values are bound parameters. Returns the rows deleted.
    template <tessel::RowType T, class... Args>
    int DeleteRowsWhere(std::string_view condition, const Args&... args);

private:
    using RowTypeInfo = DataTypeRegistry::RowTypeInfo;

    void RunStartup();
    // Keeps the caches in step with the file: what a level of the open transaction wrote into them is
    // read again from the file when that level is rolled back.
    void OnTransaction(tessel::TransactionEvent event, int level);
    // Reads a table's cache again from the file; rows the unit took out of the cache are preferred.
    using Reread = void (DataManager::*)(const RowList& displaced);
    // What one level of the open transaction wrote into the caches.
    struct UnitWrites {
        struct TableWrites {
            std::string name;
            Reread reread;
            // Cached rows the level replaced or took out, in that order.
            RowList displaced;
        };
        // Stored names of the variables written.
        std::vector<std::string> variables;
        std::vector<TableWrites> tables;

        TableWrites* Table(const std::string& name);
        // Takes in the writes of a level inside this one, after its own.
        void Merge(UnitWrites&& inner);
    };
    // The record of the innermost open level of the transaction; nullptr outside one.
    UnitWrites* OpenUnitWrites();
    // Notes that the open transaction (if any) writes the variable, or rows of the table, into a cache.
    void NoteVariableWrite(const std::string& storedName);
    void NoteTableWrite(const std::string& tableName, Reread reread);
    // Notes a cached row that the open transaction replaces or takes out of its table's cache.
    void NoteDisplacedRow(const std::string& tableName, const std::shared_ptr<DataType>& row);
    // Takes out of the caches what the levels from this one inwards wrote.
    void UndoUnitWrites(int level);
    void ResetState();
    // Logs why the file cannot be used, naming it.
    void ReportUnusableFile(const tessel::SQLiteException& error) const;
    std::string UnusableFileLine(const tessel::SQLiteException& error) const;
    // A store that writes a working file it cannot use starts afresh in memory instead, logs why
    // followed by "; playing without saving" and reports it as a SaveProblem; false for any other.
    bool PlayWithoutSaving(const std::string& why);
    // Makes the tables of row types that the file lacks (renamed or dropped since), as a new store does.
    void CreateMissingTables();
    // Copies the file of a newer version beside it as <file>.version-<stored>-<unix time>.
    void KeepNewerAside(int32_t storedVersion);
    // A store that writes to its file: not read-only, and its file not opened for reading only.
    bool WritesItsFile() const;
    // Logs, and reports as a SaveProblem, an existing file, its folder or a write-ahead log beside it
    // that cannot be written; true when it did.
    bool ReportWriteProblem() const;
    // Logs, and reports as a SaveProblem, a failed statement that means the file takes no more
    // writes: a full disk, an I/O error, a file or folder made read-only.
    static void ReportFailedWrite(const std::string& path, const tessel::SQLiteException& error);
    // Makes sure a writable file has its version row; returns the stored version, 0 when there is none.
    int32_t InitializeDatabaseInfo();
    void DetectTables();
    void UpdateDatabaseVariables();
    void UpdateDatabaseStructure(int32_t storedVersion);
    void LoadDatabaseData();
    void ResetDataTableCache(const RowTypeInfo& type);
    void CreateTable(const std::string& dataTypeName);
    // The row types of the store's group in registration order.
    std::vector<RowTypeInfo> RowTypes() const;
    std::optional<RowTypeInfo> FindRowType(const std::string& tableName) const;

    std::string StoredName(const std::string& name, bool isDirectCall) const;
    void RequireVariablesTable() const;
    std::optional<DataVariable> QueryVariable(const std::string& storedName);
    void WriteVariable(const DataVariable& var, bool exists);
    void UpdateVariableCache(std::shared_ptr<DataVariable> var);
    [[noreturn]] static void ThrowUnknownVariableType(const std::type_info& type);

    void RequireWritable() const;
    RowList* CacheOf(const std::string& tableName);
    bool ReadsFromCache(const std::string& tableName);

    template <tessel::RowType T>
    static const std::string& TableName() {
        return T::Schema().TableName();
    }
    template <tessel::RowType T>
    static int32_t IdOf(const T& row) {
        return static_cast<int32_t>(T::Schema().KeyOf(row));
    }
    template <tessel::RowType T>
    static std::shared_ptr<T> AsRow(const std::shared_ptr<DataType>& row);
    template <tessel::RowType T>
    static std::string SelectAll();
    template <tessel::RowType T>
    static std::string KeyColumn();
    template <tessel::RowType T>
    int32_t GetLastID();
    template <tessel::RowType T>
    std::shared_ptr<T> GetRowFromCache(int32_t rowID, std::size_t* index = nullptr);
    template <tessel::RowType T>
    void DeleteRowFromCache(int32_t rowID);
    // Makes T's cache hold the rows the file holds, in its order. A row keeps the object it had: the
    // first of displaced with its id, else the one cached.
    template <tessel::RowType T>
    void RereadTable(const RowList& displaced);
    template <tessel::RowType T>
    void DeleteStored(const T& row);

    // The connection is reached through the file on every use, so a closed one is never touched.
    tessel::Ref<DatabaseFile> file_;
    TableMap tables_;
    std::map<std::string, RowList> cache_;
    // What each level of the open transaction wrote into the caches, [0] the outermost.
    std::vector<UnitWrites> unitWrites_;
    std::unique_ptr<DBInfo> dbInfo_;
};

template <class T>
void DataManager::SetVariable(const std::string& name, const T& value) {
    using V = std::decay_t<T>;
    // Characters are not numbers, although C++ counts them as integers (int8_t is signed char).
    constexpr bool isCharacter = std::is_same_v<V, char> || std::is_same_v<V, wchar_t> ||
                                 std::is_same_v<V, char8_t> || std::is_same_v<V, char16_t> ||
                                 std::is_same_v<V, char32_t>;
    RequireVariablesTable();
    const std::optional<DataVariable> stored = QueryVariable(name);
    auto record = std::make_shared<DataVariable>();
    if (stored) {
        *record = *stored;
    } else {
        record->name = name;
    }
    if constexpr (std::is_same_v<V, bool>) {
        record->number = value ? 1.0f : 0.0f;
    } else if constexpr (std::is_arithmetic_v<V> && !isCharacter) {
        record->number = static_cast<float>(static_cast<double>(value));
    } else if constexpr (std::is_array_v<T> && std::is_convertible_v<const T&, std::string_view>) {
        record->text = std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        if (value == nullptr) {
            ThrowUnknownVariableType(typeid(T));
        }
        record->text = std::string(value);
    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
        if (!value) {
            ThrowUnknownVariableType(typeid(T));
        }
        record->text = *value;
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        record->text = std::string(std::string_view(value));
    } else {
        ThrowUnknownVariableType(typeid(T));
    }
    WriteVariable(*record, stored.has_value());
    UpdateVariableCache(std::move(record));
}

template <tessel::RowType T>
std::shared_ptr<T> DataManager::AsRow(const std::shared_ptr<DataType>& row) {
    auto typed = std::dynamic_pointer_cast<T>(row);
    if (!typed) {
        throw std::logic_error("the cache of table " + TableName<T>() + " holds rows of another type");
    }
    return typed;
}

template <tessel::RowType T>
std::string DataManager::SelectAll() {
    return "SELECT * FROM " + tessel::SQLiteConnection::QuoteIdentifier(TableName<T>());
}

template <tessel::RowType T>
std::string DataManager::KeyColumn() {
    const auto& schema = T::Schema();
    if (!schema.KeyIndex()) {
        throw std::logic_error("row type " + schema.TableName() + " has no id column");
    }
    return tessel::SQLiteConnection::QuoteIdentifier(schema.Columns()[*schema.KeyIndex()].name);
}

template <tessel::RowType T>
std::vector<std::shared_ptr<T>> DataManager::GetTableData() {
    std::vector<std::shared_ptr<T>> rows;
    if (ReadsFromCache(TableName<T>())) {
        for (const auto& row : *CacheOf(TableName<T>())) {
            rows.push_back(AsRow<T>(row));
        }
        return rows;
    }
    for (T& row : Database().Query<T>(SelectAll<T>())) {
        rows.push_back(std::make_shared<T>(std::move(row)));
    }
    return rows;
}

template <tessel::RowType T>
std::shared_ptr<T> DataManager::GetRowData(int32_t rowID) {
    const std::string notFound = "No row with ID " + std::to_string(rowID) + " in table " + TableName<T>();
    if (ReadsFromCache(TableName<T>())) {
        if (auto row = GetRowFromCache<T>(rowID)) {
            return row;
        }
        throw DataManagerException(notFound, rowID);
    }
    auto row = Database().QueryFirst<T>(SelectAll<T>() + " WHERE " + KeyColumn<T>() + " = ?", rowID);
    if (!row) {
        throw DataManagerException(notFound, rowID);
    }
    return std::make_shared<T>(std::move(*row));
}

template <tessel::RowType T>
std::shared_ptr<T> DataManager::GetRowData(int32_t rowID, bool& rowDataExists) {
    rowDataExists = true;
    try {
        return GetRowData<T>(rowID);
    } catch (const DataManagerException&) {
        rowDataExists = false;
        return nullptr;
    }
}

template <tessel::RowType T>
std::shared_ptr<T> DataManager::Find(const std::function<bool(const T&)>& match) {
    for (auto& row : GetTableData<T>()) {
        if (match(*row)) {
            return row;
        }
    }
    return nullptr;
}

template <tessel::RowType T>
std::vector<std::shared_ptr<T>> DataManager::FindAll(const std::function<bool(const T&)>& match) {
    std::vector<std::shared_ptr<T>> found;
    for (auto& row : GetTableData<T>()) {
        if (match(*row)) {
            found.push_back(std::move(row));
        }
    }
    return found;
}

template <tessel::RowType T>
void DataManager::ForEachRowData(const std::function<void(const T&)>& visit) {
    if (!ReadsFromCache(TableName<T>())) {
        for (const T& row : Database().Query<T>(SelectAll<T>())) {
            visit(row);
        }
        return;
    }
    for (const auto& row : *CacheOf(TableName<T>())) {
        // A cast of the plain pointer: a shared one would count up and down for every row.
        const T* typed = dynamic_cast<const T*>(row.get());
        if (typed == nullptr) {
            throw std::logic_error("the cache of table " + TableName<T>() + " holds rows of another type");
        }
        visit(*typed);
    }
}

template <tessel::RowType T>
int32_t DataManager::GetLastID() {
    const auto last = Database().QueryFirst<T>("SELECT " + KeyColumn<T>() + " FROM " +
                                               tessel::SQLiteConnection::QuoteIdentifier(TableName<T>()) +
                                               " ORDER BY " + KeyColumn<T>() + " DESC LIMIT 1");
    return last ? IdOf(*last) : 0;
}

template <tessel::RowType T>
std::shared_ptr<T> DataManager::GetRowFromCache(int32_t rowID, std::size_t* index) {
    if (index != nullptr) {
        *index = 0;
    }
    RowList* rows = CacheOf(TableName<T>());
    if (rows == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < rows->size(); ++i) {
        auto row = AsRow<T>((*rows)[i]);
        if (IdOf(*row) == rowID) {
            if (index != nullptr) {
                *index = i;
            }
            return row;
        }
    }
    return nullptr;
}

template <tessel::RowType T>
void DataManager::DeleteRowFromCache(int32_t rowID) {
    std::size_t index = 0;
    if (GetRowFromCache<T>(rowID, &index)) {
        RowList& rows = *CacheOf(TableName<T>());
        NoteDisplacedRow(TableName<T>(), rows[index]);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

template <tessel::RowType T>
int32_t DataManager::AddRowData(const std::shared_ptr<T>& row) {
    RequireWritable();
    int32_t last = GetLastID<T>();
    const bool given = IdOf(*row) == 0;
    if (given) {
        T::Schema().SetKey(*row, last + 1);
        last = last + 1;
    }
    NoteTableWrite(TableName<T>(), &DataManager::RereadTable<T>);
    try {
        Database().Insert(*row);
    } catch (...) {
        // Nothing was stored, so the row keeps no id handed out here.
        if (given) {
            T::Schema().SetKey(*row, 0);
        }
        throw;
    }
    if (RowList* rows = CacheOf(TableName<T>())) {
        rows->push_back(row);
    }
    return last;
}

template <tessel::RowType T>
int32_t DataManager::AddTableData(const std::vector<std::shared_ptr<T>>& rows) {
    RequireWritable();
    int32_t last = GetLastID<T>();
    std::vector<std::size_t> given;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (IdOf(*rows[i]) == 0) {
            T::Schema().SetKey(*rows[i], ++last);
            given.push_back(i);
        }
    }
    NoteTableWrite(TableName<T>(), &DataManager::RereadTable<T>);
    try {
        tessel::SQLiteTransaction batch(Database());
        for (const auto& row : rows) {
            Database().Insert(*row);
        }
        batch.Commit();
    } catch (...) {
        // Nothing was stored, so no row keeps an id handed out here.
        for (std::size_t i : given) {
            T::Schema().SetKey(*rows[i], 0);
        }
        throw;
    }
    if (RowList* cached = CacheOf(TableName<T>())) {
        cached->insert(cached->end(), rows.begin(), rows.end());
    }
    return last;
}

template <tessel::RowType T>
void DataManager::UpdateRowData(const std::shared_ptr<T>& data) {
    RequireWritable();
    const int32_t rowID = IdOf(*data);
    if (rowID == 0) {
        throw DataManagerException("Row data must have ID for updating");
    }
    // The row cached may be this very object, changed in place by the caller: after a rollback only
    // the file still has its values.
    NoteTableWrite(TableName<T>(), &DataManager::RereadTable<T>);
    Database().Update(*data);
    // A row the cache does not hold is not in the table either (the update changed nothing), so
    // the cache is left as it is.
    std::size_t index = 0;
    if (GetRowFromCache<T>(rowID, &index)) {
        std::shared_ptr<DataType>& cached = (*CacheOf(TableName<T>()))[index];
        if (cached != data) {
            NoteDisplacedRow(TableName<T>(), cached);
        }
        cached = data;
    }
}

template <tessel::RowType T>
void DataManager::RereadTable(const RowList& displaced) {
    RowList* cached = CacheOf(TableName<T>());
    if (cached == nullptr) {
        return;
    }
    std::unordered_map<int32_t, std::shared_ptr<DataType>> byId;
    for (const RowList* rows : {&displaced, static_cast<const RowList*>(cached)}) {
        for (const auto& row : *rows) {
            byId.emplace(IdOf(*AsRow<T>(row)), row);
        }
    }
    RowList rows;
    for (T& stored : Database().Query<T>(SelectAll<T>())) {
        const auto found = byId.find(IdOf(stored));
        if (found != byId.end()) {
            *AsRow<T>(found->second) = std::move(stored);
            rows.push_back(found->second);
        } else {
            rows.push_back(std::make_shared<T>(std::move(stored)));
        }
    }
    *cached = std::move(rows);
}

template <tessel::RowType T>
void DataManager::UpdateTableData(const std::vector<std::shared_ptr<T>>& rows) {
    RequireWritable();
    for (const auto& row : rows) {
        if (IdOf(*row) == 0) {
            throw DataManagerException("Row data must have ID for updating");
        }
        UpdateRowData(row);
    }
}

template <tessel::RowType T>
void DataManager::DeleteStored(const T& row) {
    NoteTableWrite(TableName<T>(), &DataManager::RereadTable<T>);
    Database().Delete(row);
    DeleteRowFromCache<T>(IdOf(row));
}

template <tessel::RowType T>
void DataManager::DeleteRowData(const std::shared_ptr<T>& rowData) {
    RequireWritable();
    if (IdOf(*rowData) == 0) {
        throw DataManagerException("Row data must have ID for deleting");
    }
    DeleteStored(*rowData);
}

template <tessel::RowType T>
void DataManager::DeleteRowData(int32_t rowID) {
    RequireWritable();
    if (rowID == 0) {
        throw DataManagerException("Row data must have ID for deleting");
    }
    T empty;
    T::Schema().SetKey(empty, rowID);
    DeleteStored(empty);
}

template <tessel::RowType T>
void DataManager::DeleteTableData(const std::vector<std::shared_ptr<T>>& rows) {
    RequireWritable();
    for (const auto& row : rows) {
        if (IdOf(*row) == 0) {
            throw DataManagerException("Row data must have ID for deleting");
        }
        DeleteStored(*row);
    }
}

template <tessel::RowType T, class... Args>
int DataManager::DeleteRowsWhere(std::string_view condition, const Args&... args) {
    RequireWritable();
    NoteTableWrite(TableName<T>(), &DataManager::RereadTable<T>);
    const std::vector<tessel::SQLiteValue> params = {tessel::ToSQLiteValue(args)...};
    std::unordered_set<int64_t> deleted;
    Database().ForEachRow("DELETE FROM " + tessel::SQLiteConnection::QuoteIdentifier(TableName<T>()) +
                              " WHERE " + std::string(condition) + " RETURNING " + KeyColumn<T>(),
                          params, [&deleted](const tessel::SQLiteRowReader& reader) {
                              deleted.insert(reader.Integer(0));
                              return true;
                          });
    RowList* rows = CacheOf(TableName<T>());
    if (rows != nullptr && !deleted.empty()) {
        std::erase_if(*rows, [&](const std::shared_ptr<DataType>& row) {
            const T* typed = dynamic_cast<const T*>(row.get());
            if (typed == nullptr || !deleted.contains(IdOf(*typed))) {
                return false;
            }
            NoteDisplacedRow(TableName<T>(), row);
            return true;
        });
    }
    return static_cast<int>(deleted.size());
}

template <tessel::RowType T>
void DataManager::DeleteTableData(const std::vector<int32_t>& dataIDs) {
    RequireWritable();
    for (int32_t rowID : dataIDs) {
        T empty;
        T::Schema().SetKey(empty, rowID);
        DeleteStored(empty);
    }
}
