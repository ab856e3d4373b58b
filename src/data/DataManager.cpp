#include "data/DataManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "data/DBInfoRow.h"
#include "data/SaveProblem.h"
#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/sqlite/SQLiteException.h"
#include "frame/G.h"
#include "frame/Global.h"
#include "frame/TypeName.h"

namespace {

constexpr const char* kVariables = "Variables";
constexpr const char* kCreateVariables =
    "CREATE TABLE Variables ( id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, number INTEGER, text TEXT )";
constexpr const char* kCreateDBInfo =
    "CREATE TABLE IF NOT EXISTS _db_info ( name TEXT, number INTEGER, text TEXT )";
constexpr const char* kSelectVariable = "SELECT * FROM Variables WHERE name = ?";
// The update and the insert take number, text and name in the same order, so WriteVariable can
// bind one argument list to either.
constexpr const char* kUpdateVariable = "UPDATE Variables SET number = ?, text = ? WHERE name = ?";
constexpr const char* kInsertVariable = "INSERT INTO Variables (number, text, name) VALUES (?, ?, ?)";

// The registry's save-slot postfix; a store running without the globals scene has no slots.
std::string GamePostfix() {
    const Global* global = G::O.get();
    return global != nullptr ? global->getGamePostfix() : std::string();
}

bool IsNamed(const std::string& tableName, const char* name) {
    return tessel::SameSQLiteName(tableName, name);
}

}  // namespace

// Orders names with ASCII letters folded to lower case, the way SQLite matches table names:
// "Items" and "ITEMS" are neither less than the other and so count as one key.
bool DataManager::NameLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) < lower(y);
    });
}

void DataManager::Awake() {
    if (dataTypesNamespace.empty()) {
        throw DataManagerException("Namespace of data types required");
    }
    DataTypeRegistry::RegisterGameTypes();
    if (RowTypes().empty()) {
        // An unknown group would make a version change drop every table of the store.
        throw DataManagerException("No data types registered in namespace '" + dataTypesNamespace + "'");
    }
    file_ = GetComponent<DatabaseFile>();
    if (!file_) {
        throw DataManagerException("No database file on '" + name() + "'");
    }
    // WritesItsFile is asked first, so a store that does not write is not tested or reported. A
    // write problem does not end the start-up here; the file is still opened for reading.
    if (!WritesItsFile() || ReportWriteProblem()) {
        // A log that could not be written beside the file would make even its reads fail.
        file_->journal = tessel::SQLiteJournal::Rollback;
    }
    try {
        RunStartup();
    } catch (const tessel::SQLiteException& error) {
        if (!error.IsDamagedFile() || !file_->CanReplaceDamaged()) {
            if (PlayWithoutSaving(UnusableFileLine(error))) {
                return;
            }
            ReportUnusableFile(error);
            throw;
        }
        // The player's file is kept for a later rescue rather than deleted or retried for ever.
        const std::string path = file_->Path();
        // Declared outside the try because the log line after it names the file that was kept.
        std::string aside;
        try {
            aside = file_->MoveDamagedAside();
        } catch (const std::filesystem::filesystem_error& keep) {
            // Closed already: nothing of a damaged file is served.
            ResetState();
            const std::string line = "Database file '" + path + "' is damaged (" + error.Message() +
                                     ") and cannot be kept aside: " + keep.code().message();
            if (PlayWithoutSaving(line)) {
                return;
            }
            tessel::Debug::LogError(line);
            SaveProblem::Report(line);
            // Throws the SQLite error that started this; a bare throw would pass on the filesystem
            // error instead.
            throw error;
        }
        tessel::Debug::LogError("Database file '" + path + "' is damaged (" + error.Message() +
                                "); kept it as '" + aside + "' and started a new one");
        // The first attempt may have stopped halfway, leaving tables and caches that describe the
        // file just moved away.
        ResetState();
        try {
            RunStartup();
        } catch (const tessel::SQLiteException& again) {
            if (PlayWithoutSaving(UnusableFileLine(again))) {
                return;
            }
            ReportUnusableFile(again);
            throw;
        }
    }
}

bool DataManager::PlayWithoutSaving(const std::string& why) {
    if (!WritesItsFile() || !file_->CanReplaceDamaged() || file_->standIn()) {
        return false;
    }
    ResetState();
    file_->OpenStandIn();
    RunStartup();
    const std::string line = why + "; playing without saving";
    tessel::Debug::LogError(line);
    SaveProblem::Report(line);
    return true;
}

// Every store logs the error, but only one that writes its file reports a save problem, since the
// others have nothing to save.
void DataManager::ReportUnusableFile(const tessel::SQLiteException& error) const {
    const std::string line = UnusableFileLine(error);
    tessel::Debug::LogError(line);
    if (WritesItsFile()) {
        SaveProblem::Report(line);
    }
}

std::string DataManager::UnusableFileLine(const tessel::SQLiteException& error) const {
    const std::string path = file_->Path();
    std::string line;
    std::error_code ignored;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is reported as unusable rather than missing. The error_code form keeps a failed
    // lookup from throwing while an error is being described.
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored)) ||
        (error.Code() == tessel::SQLiteResult::CannotOpen && file_->PathProblem())) {
        line = "Database file '" + path + "' cannot be used: " + error.Message();
    } else if (file_->access == DatabaseAccess::ReadWrite) {
        // The store would have made the file: it is not missing, it cannot be made.
        const auto folder =
            tessel::Application::FolderWriteProblem(std::filesystem::path(path).parent_path());
        // The folder's own problem says more than SQLite's message, which is used only when the
        // folder takes writes.
        line = "Database file '" + path + "' cannot be created: " + folder.value_or(error.Message());
    } else {
        line = "Database file '" + path + "' is missing";
    }
    return line;
}

// Reads file_, so it may be called only after Awake has found the database file component.
bool DataManager::WritesItsFile() const {
    return !isReadOnly && file_->access == DatabaseAccess::ReadWrite;
}

// Looks for a reason why an existing file would refuse writes and returns true once it has
// reported one. The file comes first, then its folder, then leftover logs, and the first problem
// found is the one named.
bool DataManager::ReportWriteProblem() const {
    const std::string path = file_->Path();
    if (!tessel::Application::FileExists(path)) {
        return false;  // made by the start-up, or reported by it when it cannot be
    }
    const std::string folder = std::filesystem::path(path).parent_path();
    std::string problem;
    if (const auto file = tessel::Application::FileWriteProblem(path)) {
        problem = *file;
    } else if (const auto journal = tessel::Application::FolderWriteProblem(folder)) {
        // SQLite writes its journal beside the file, so every write fails as well.
        problem = "folder '" + folder + "': " + *journal;
    } else {
        // A write-ahead log left beside the file (by a stop before its close) is written with it.
        for (const char* suffix : {"-wal", "-shm"}) {
            // For a path of save.db this checks save.db-wal and then save.db-shm.
            const std::string log = path + suffix;
            if (tessel::Application::FileExists(log)) {
                if (const auto refused = tessel::Application::FileWriteProblem(log)) {
                    problem = "'" + log + "': " + *refused;
                    break;
                }
            }
        }
        if (problem.empty()) {
            return false;
        }
    }
    const std::string line = "Database file '" + path + "' cannot be written: " + problem;
    tessel::Debug::LogError(line);
    SaveProblem::Report(line);
    return true;
}

// Works from the path alone, without a DataManager, because the connection's failure listener
// calls it and may outlive the store.
void DataManager::ReportFailedWrite(const std::string& path, const tessel::SQLiteException& error) {
    using tessel::SQLiteResult;
    const SQLiteResult code = error.Code();
    if (code != SQLiteResult::Full && code != SQLiteResult::IoError && code != SQLiteResult::ReadOnly &&
        code != SQLiteResult::CannotOpen) {
        return;  // a refused row or a bad statement: the file itself still takes writes
    }
    const std::string line = "Database file '" + path + "' cannot be written: " + error.Message();
    tessel::Debug::LogError(line);
    SaveProblem::Report(line);
}

// The order matters: the stored version is read before anything can change it, the tables are
// detected before the update steps consult tables_, and the caches are filled last, so that they
// hold the rows as a migration left them. Awake may run this more than once, with ResetState in
// between.
void DataManager::RunStartup() {
    tessel::SQLiteConnection& connection = file_->Open();
    if (WritesItsFile()) {
        // The listener outlives neither the file nor its path, whatever becomes of this store.
        connection.SetFailureListener(
            [path = file_->Path()](const tessel::SQLiteException& error) { ReportFailedWrite(path, error); });
    }
    // This listener holds the store itself, so OnDestroy has to remove it.
    connection.SetTransactionListener(
        [this](tessel::TransactionEvent event, int level) { OnTransaction(event, level); });
    const int32_t storedVersion = InitializeDatabaseInfo();
    DetectTables();
    if (!isReadOnly) {
        UpdateDatabaseVariables();
        UpdateDatabaseStructure(storedVersion);
        CreateMissingTables();
    }
    if (enableDataCaching) {
        LoadDatabaseData();
    }
}

// Keeps the notes of writes in step with the connection's transactions. Levels count from 1 for
// the outermost, and the notes of level n are at index n - 1 of unitWrites_.
void DataManager::OnTransaction(tessel::TransactionEvent event, int level) {
    const auto from = static_cast<std::size_t>(level - 1);
    switch (event) {
        case tessel::TransactionEvent::Begun:
            if (level == 1) {
                // Drops anything left from an earlier transaction, so a later rollback cannot undo
                // cache entries it has nothing to do with.
                unitWrites_.clear();
            }
            break;
        case tessel::TransactionEvent::Committed:
            if (level == 1) {
                // With the outermost level committed nothing can be taken back, so the caches
                // stand as they are.
                unitWrites_.clear();
                break;
            }
            // A savepoint's writes are the enclosing level's now: its rollback takes them back too.
            for (std::size_t inner = unitWrites_.size(); inner > from; --inner) {
                // Folds from the deepest level outwards. For level 2 with three entries, from is
                // 1: the third merges into the second, the second into the first, and one entry
                // remains. The level is at least 2 here, so inner - 2 cannot go below 0.
                unitWrites_[inner - 2].Merge(std::move(unitWrites_[inner - 1]));
                unitWrites_.pop_back();
            }
            break;
        case tessel::TransactionEvent::RolledBack:
            // Also after a failure at the commit (a full disk under a write-ahead log), which comes
            // after the writes have reached the caches.
            UndoUnitWrites(level);
            break;
    }
}

// The pointer leads into the vector, so it holds only until another table is added.
DataManager::UnitWrites::TableWrites* DataManager::UnitWrites::Table(const std::string& name) {
    const auto found = std::find_if(tables.begin(), tables.end(),
                                    [&](const TableWrites& table) { return table.name == name; });
    return found == tables.end() ? nullptr : &*found;
}

// Joins the notes of a later or deeper level to these. A variable name is kept once, while
// displaced rows are appended, so they stay in the order in which they were displaced.
void DataManager::UnitWrites::Merge(UnitWrites&& inner) {
    for (std::string& name : inner.variables) {
        if (std::find(variables.begin(), variables.end(), name) == variables.end()) {
            variables.push_back(std::move(name));
        }
    }
    for (TableWrites& table : inner.tables) {
        if (TableWrites* own = Table(table.name)) {
            own->displaced.insert(own->displaced.end(), table.displaced.begin(), table.displaced.end());
        } else {
            tables.push_back(std::move(table));
        }
    }
}

// Gives the notes of the innermost open transaction, or null when there is none and a write cannot
// be rolled back as part of one. The pointer leads into unitWrites_, so it should be used at once
// and not kept.
DataManager::UnitWrites* DataManager::OpenUnitWrites() {
    const tessel::SQLiteConnection* connection = sqlite();
    // A lost transaction takes no more writes; what it wrote has been taken back already.
    const int depth =
        connection != nullptr && !connection->TransactionLost() ? connection->TransactionDepth() : 0;
    if (depth == 0) {
        return nullptr;
    }
    if (unitWrites_.size() < static_cast<std::size_t>(depth)) {
        // Levels that wrote nothing get empty entries: a first write at depth 3 makes three, and
        // its notes go to the last.
        unitWrites_.resize(static_cast<std::size_t>(depth));
    }
    return &unitWrites_[static_cast<std::size_t>(depth - 1)];
}

// Only a cached table needs notes, since without a cache each read goes to the file, which the
// rollback restores by itself.
void DataManager::NoteVariableWrite(const std::string& storedName) {
    UnitWrites* writes = OpenUnitWrites();
    if (writes != nullptr && CacheOf(kVariables) != nullptr) {
        if (std::find(writes->variables.begin(), writes->variables.end(), storedName) ==
            writes->variables.end()) {
            writes->variables.push_back(storedName);
        }
    }
}

// Records a table once per level, with the member function that rebuilds its cache. The first call
// decides which one is kept; later calls at that level change nothing.
void DataManager::NoteTableWrite(const std::string& tableName, Reread reread) {
    UnitWrites* writes = OpenUnitWrites();
    if (writes != nullptr && writes->Table(tableName) == nullptr && CacheOf(tableName) != nullptr) {
        writes->tables.push_back({tableName, reread, {}});
    }
}

// Counts only after NoteTableWrite has recorded the table at the same level; otherwise the row is
// not kept.
void DataManager::NoteDisplacedRow(const std::string& tableName, const std::shared_ptr<DataType>& row) {
    if (UnitWrites* writes = OpenUnitWrites()) {
        if (UnitWrites::TableWrites* table = writes->Table(tableName)) {
            table->displaced.push_back(row);
        }
    }
}

// Brings the caches back to what the file holds after the given level, and those inside it, were
// rolled back. Variables are dropped one by one, while other tables are rebuilt through their
// noted function.
void DataManager::UndoUnitWrites(int level) {
    const auto from = static_cast<std::size_t>(level - 1);
    if (from >= unitWrites_.size()) {
        // No write was noted at this level or deeper, so the caches need no repair.
        return;
    }
    UnitWrites undone;
    for (std::size_t i = from; i < unitWrites_.size(); ++i) {
        // Gathered into one set first, so a table written at several levels is reread once with
        // all its displaced rows.
        undone.Merge(std::move(unitWrites_[i]));
    }
    // Keeps the outer levels, whose writes still stand: undoing level 2 leaves one entry.
    unitWrites_.resize(from);
    // A variable is read from the file again at its next read.
    if (RowList* variables = CacheOf(kVariables)) {
        std::erase_if(*variables, [&](const std::shared_ptr<DataType>& row) {
            const std::string& name = static_cast<const DataVariable&>(*row).name;
            return std::find(undone.variables.begin(), undone.variables.end(), name) !=
                   undone.variables.end();
        });
    }
    for (const UnitWrites::TableWrites& table : undone.tables) {
        try {
            (this->*table.reread)(table.displaced);
        } catch (const tessel::SQLiteException& error) {
            // Without a cache the table is read from the file, which is then all there is to trust.
            tessel::Debug::LogError("Table " + table.name + " of '" + file_->Path() +
                                    "' is read from the file from now on: " + error.Message());
            cache_.erase(table.name);
        }
    }
}

// The listener calls into this object, so it must be gone before the object is. The failure
// listener can stay, as it holds only the path.
void DataManager::OnDestroy() {
    if (tessel::SQLiteConnection* connection = sqlite()) {
        connection->SetTransactionListener(nullptr);
    }
}

// Forgets what was learned from a file, for use before another takes its place. file_ and the
// settings stay.
void DataManager::ResetState() {
    tables_.clear();
    cache_.clear();
    unitWrites_.clear();
    dbInfo_.reset();
}

std::vector<DataManager::RowTypeInfo> DataManager::RowTypes() const {
    return DataTypeRegistry::TypesOf(dataTypesNamespace);
}

// Matches without regard to case, as SQLite does, so the type's own spelling may differ from the
// name passed in.
std::optional<DataManager::RowTypeInfo> DataManager::FindRowType(const std::string& tableName) const {
    for (const RowTypeInfo& type : RowTypes()) {
        if (tessel::SameSQLiteName(type.Name(), tableName)) {
            return type;
        }
    }
    return std::nullopt;
}

// Makes sure the version table and its db_version row exist where the file can be written, and
// returns the stored version. A new file gives 0, which differs from any other dataBaseVersion and
// so starts the migration.
int32_t DataManager::InitializeDatabaseInfo() {
    auto& db = Database();
    dbInfo_ = std::make_unique<DBInfo>(*this);
    // A file opened read-only cannot be given a version table; such a store never reads its version.
    const bool writable =
        db.Mode() != tessel::SQLiteOpenMode::ReadOnly && db.Mode() != tessel::SQLiteOpenMode::Immutable;
    if (!writable && !db.TableExists("_db_info")) {
        return 0;
    }
    // Does nothing when the table is there, which the check above has made certain for a file
    // opened read-only.
    db.Execute(kCreateDBInfo);
    if (const auto version = dbInfo_->Get("db_version")) {
        return DataVariable::Integer(version->number);
    }
    if (writable) {
        tessel::SQLiteTransaction transaction(db);
        DBInfoRow version;
        version.name = "db_version";
        // The number stays at the row's default of 0 until a migration writes the real version.
        db.Insert(version);
        transaction.Commit();
    }
    return 0;
}

// Rebuilds tables_ from the file. SQLite's own sqlite_sequence is listed too, so whoever walks the
// map has to expect it.
void DataManager::DetectTables() {
    auto& db = Database();
    tables_.clear();
    for (Table& table : db.Query<Table>("SELECT * FROM sqlite_master WHERE type = 'table'")) {
        if (IsNamed(table.name, "_db_info")) {
            // Left out so that the migration, which drops listed tables it does not know, cannot
            // drop the stored version.
            continue;
        }
        table.columns = db.Query<Column>("SELECT * FROM pragma_table_info(?)", table.name);
        // Copied because the table holding the name is moved in the same call.
        std::string name = table.name;
        tables_.insert_or_assign(std::move(name), std::move(table));
    }
}

// Matches the rows of Variables to the declared names: missing ones are added with their declared
// values, present ones keep what the player has, and undeclared ones are deleted. Names are
// compared exactly as stored, including any postfix.
void DataManager::UpdateDatabaseVariables() {
    if (dataVariablesDeclaration.empty()) {
        // An empty declaration means the table is left alone, not that all its rows should go.
        return;
    }
    auto& db = Database();
    const bool created = !tables_.contains(kVariables);
    if (created) {
        db.Execute(kCreateVariables);
    }
    const auto snapshot = db.Query<DataVariable>("SELECT * FROM Variables");
    // Additions and deletions are one unit, so a failure between them leaves the rows as they
    // were.
    tessel::SQLiteTransaction transaction(db);
    for (const DataVariableInitializer& declared : dataVariablesDeclaration) {
        if (declared.name.empty()) {
            continue;
        }
        const bool present = std::any_of(snapshot.begin(), snapshot.end(),
                                         [&](const DataVariable& row) { return row.name == declared.name; });
        if (!present) {
            db.Execute("INSERT INTO Variables (name, number, text) VALUES (?, ?, ?)", declared.name,
                       declared.number, declared.text);
        }
    }
    for (const DataVariable& row : snapshot) {
        const bool declared =
            std::any_of(dataVariablesDeclaration.begin(), dataVariablesDeclaration.end(),
                        [&](const DataVariableInitializer& variable) { return variable.name == row.name; });
        if (!declared) {
            db.Execute("DELETE FROM Variables WHERE name = ?", row.name);
        }
    }
    transaction.Commit();
    if (created) {
        // Detected now rather than only after a migration, so the variables work from this start.
        DetectTables();
    }
}

// Rebuilds the tables whenever the versions differ, in either direction. Each type's table is made
// anew and its rows copied over, then tables without a type are dropped.
void DataManager::UpdateDatabaseStructure(int32_t storedVersion) {
    if (storedVersion == dataBaseVersion) {
        return;
    }
    if (storedVersion > dataBaseVersion) {
        // A newer game's file: what it keeps beyond our tables would be lost with the rebuild.
        KeepNewerAside(storedVersion);
    }
    auto& db = Database();
    // The rebuild of every table and the version write are one unit: a stop anywhere in between
    // leaves the database as it was, and the next start simply runs the migration again.
    tessel::SQLiteTransaction migration(db);
    std::vector<std::string> typeNames;
    for (const RowTypeInfo& type : RowTypes()) {
        const std::string& name = type.Name();
        typeNames.push_back(name);
        const std::string old = "Old_" + name;
        // An earlier installation whose migration stopped after its rename left here the rows it had
        // not copied yet. Moved out of the way, so the rename below cannot fail, and taken in after it.
        std::string interrupted;
        if (db.TableExists(old)) {
            interrupted = "Interrupted_" + name;
            if (db.TableExists(interrupted)) {
                // A table already under this name would make the rename below fail.
                db.DropTable(interrupted);
            }
            db.RenameTable(old, interrupted);
        }
        tessel::SQLiteTransaction copy(db);
        // tables_ still shows the file as it was before the migration. If only Old_Items was left,
        // Items is not listed: it is created empty and gets its rows from Interrupted_Items. If
        // both were there, Items is rebuilt from its own rows first and the interrupted ones fill
        // the gaps.
        if (!tables_.contains(name)) {
            CreateTable(name);
        } else {
            // The rename frees the name, so the new table can be created with the current columns
            // while the old rows wait to be copied.
            db.RenameTable(name, old);
            CreateTable(name);
            type.CopyRowsFrom(db, old);
            db.DropTable(old);
        }
        if (!interrupted.empty()) {
            // Rows written since the interruption keep their ids.
            type.CopyRowsFrom(db, interrupted, tessel::RowConflict::KeepExisting);
            db.DropTable(interrupted);
        }
        copy.Commit();
    }
    {
        tessel::SQLiteTransaction drop(db);
        for (const auto& [name, table] : tables_) {
            const bool isType = std::any_of(typeNames.begin(), typeNames.end(), [&](const std::string& type) {
                return tessel::SameSQLiteName(type, name);
            });
            // Variables has no row type but is kept up by UpdateDatabaseVariables, and SQLite does
            // not allow its sqlite_sequence to be dropped.
            if (isType || IsNamed(name, kVariables) || IsNamed(name, "sqlite_sequence")) {
                continue;
            }
            // An interrupted migration's Old_ table has already been taken in above.
            if (db.TableExists(name)) {
                db.DropTable(name);
            }
        }
        drop.Commit();
    }
    // Written inside the migration's transaction, so the new version and the rebuilt tables appear
    // together. The column is handled as a float, which holds whole numbers exactly up to
    // 16777216.
    dbInfo_->Set("db_version", static_cast<float>(dataBaseVersion));
    migration.Commit();
    DetectTables();
}

// Covers a file whose version matches, so no migration ran, but which lacks a table. Each failure
// is caught separately, so one table that cannot be made does not keep the others from being
// tried.
void DataManager::CreateMissingTables() {
    bool created = false;
    for (const RowTypeInfo& type : RowTypes()) {
        if (tables_.contains(type.Name())) {
            continue;
        }
        try {
            CreateTable(type.Name());
            created = true;
            tessel::Debug::LogWarning("Table " + type.Name() + " was missing from '" + file_->Path() +
                                      "'; made it anew");
        } catch (const tessel::SQLiteException& error) {
            // A file that takes no writes: its rows of that table are not kept, as every other write.
            tessel::Debug::LogError("Table " + type.Name() + " is missing from '" + file_->Path() +
                                    "' and cannot be made: " + error.Message());
        }
    }
    if (created) {
        // Without this the new tables would be missing from tables_, and LoadDatabaseData would
        // not cache them.
        DetectTables();
    }
}

void DataManager::KeepNewerAside(int32_t storedVersion) {
    if (!file_->CanReplaceDamaged() || file_->standIn()) {
        return;
    }
    const std::string path = file_->Path();
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string stem = path + ".version-" + std::to_string(storedVersion) + "-" + std::to_string(now);
    std::string aside = stem;
    // VACUUM INTO refuses a target that already has content, so a free name is looked for: save.db
    // at version 7 and second 1000 gives save.db.version-7-1000, then the same with -1, -2 and so
    // on.
    for (int n = 1; tessel::Application::FileExists(aside); ++n) {
        aside = stem + "-" + std::to_string(n);
    }
    // A copy of the whole database as it is now, whatever its journal holds; a failure (a full disk)
    // stops the start-up before anything of the newer file is changed.
    Database().Execute("VACUUM INTO ?", aside);
    tessel::Debug::LogWarning("Database file '" + path + "' is at version " + std::to_string(storedVersion) +
                              ", newer than this game's " + std::to_string(dataBaseVersion) +
                              "; kept a copy as '" + aside + "' before taking it to version " +
                              std::to_string(dataBaseVersion));
}

void DataManager::CreateTable(const std::string& dataTypeName) {
    const auto type = FindRowType(dataTypeName);
    if (!type) {
        throw DataManagerException("Unknown data type '" + dataTypeName + "'");
    }
    type->CreateTable(Database());
}

// Row types are read in full, while other tables, such as sqlite_sequence, get no cache.
void DataManager::LoadDatabaseData() {
    for (const auto& [name, table] : tables_) {
        if (IsNamed(name, kVariables)) {
            // Starts empty and fills as variables are read or set. The entry must exist even so,
            // because a missing one means that the table is not cached.
            cache_[kVariables] = {};
        } else if (const auto type = FindRowType(name)) {
            ResetDataTableCache(*type);
        }
    }
}

void DataManager::ResetDataTableCache(const RowTypeInfo& type) {
    // Stored under the type's spelling and replacing the whole list, so it serves for the first
    // load and for a later reread.
    cache_[type.Name()] = type.ReadAll(Database());
}

// Gives the name a variable has in the file. With a postfix of _2, coins becomes coins_2, while a
// direct call keeps coins; factory_id is shared by all slots.
std::string DataManager::StoredName(const std::string& name, bool isDirectCall) const {
    if (isDirectCall || name == "factory_id") {
        return name;
    }
    return name + GamePostfix();
}

void DataManager::RequireVariablesTable() const {
    if (!tables_.contains(kVariables)) {
        throw DataManagerException("Table Variables is not detected");
    }
}

std::optional<DataVariable> DataManager::QueryVariable(const std::string& storedName) {
    return Database().QueryFirst<DataVariable>(kSelectVariable, storedName);
}

// Looks in the cache first, then in the file, and remembers what it found there. A variable in
// neither place throws, so callers cannot take a missing one for 0.
DataVariable DataManager::GetVariable(const std::string& name, bool isDirectCall) {
    const std::string storedName = StoredName(name, isDirectCall);
    RequireVariablesTable();
    std::shared_ptr<DataVariable> found;
    if (RowList* variables = CacheOf(kVariables)) {
        // Compared through the plain pointer: only the match is copied out of the cache.
        for (const auto& row : *variables) {
            if (static_cast<const DataVariable&>(*row).name == storedName) {
                found = std::static_pointer_cast<DataVariable>(row);
                break;
            }
        }
    }
    if (!found) {
        auto row = QueryVariable(storedName);
        if (!row) {
            throw DataManagerException("Variable with name '" + storedName + "' is not exists");
        }
        found = std::make_shared<DataVariable>(std::move(*row));
        if (RowList* variables = CacheOf(kVariables)) {
            variables->push_back(found);
        }
    }
    // The caller gets its own copy, so changing it does not alter the cached row; SetVariable is
    // the way to store a change.
    DataVariable copy;
    copy.name = found->name;
    copy.number = found->number;
    copy.text = found->text;
    if (copy.text && !copy.text->empty()) {
        // Parsed anew on each call and without exceptions: text that is not JSON is normal and
        // just leaves node unset.
        auto parsed = nlohmann::json::parse(*copy.text, nullptr, false);
        if (!parsed.is_discarded()) {
            copy.node = std::move(parsed);
        }
    }
    return copy;
}

// Stores number and text only; a change made in node has to be put into text by the caller. The
// file is written before the cache, so a statement that throws leaves the cached value as it was.
void DataManager::SetVariable(const DataVariable& var, bool isDirectCall) {
    const std::string storedName = StoredName(var.name, isDirectCall);
    RequireVariablesTable();
    auto record = std::make_shared<DataVariable>();
    record->name = storedName;
    record->number = var.number;
    record->text = var.text;
    // Whether to update or insert is asked of the file, since the cache may not have met this
    // variable yet.
    WriteVariable(*record, QueryVariable(storedName).has_value());
    UpdateVariableCache(std::move(record));
}

void DataManager::WriteVariable(const DataVariable& var, bool exists) {
    // Noted before the statement runs, so the name is already on record if the write fails and its
    // transaction is rolled back.
    NoteVariableWrite(var.name);
    Database().Execute(exists ? kUpdateVariable : kInsertVariable, var.number, var.text, var.name);
}

// Puts the new record in place of the cached one rather than editing it, so code still holding the
// old row sees no change.
void DataManager::UpdateVariableCache(std::shared_ptr<DataVariable> var) {
    RowList* variables = CacheOf(kVariables);
    if (variables == nullptr) {
        return;
    }
    for (auto& row : *variables) {
        if (static_cast<const DataVariable&>(*row).name == var->name) {
            row = std::move(var);
            return;
        }
    }
    variables->push_back(std::move(var));
}

void DataManager::ThrowUnknownVariableType(const std::type_info& type) {
    throw DataManagerException("Unknown variable type '" + Vare::DemangledName(type) + "'");
}

// For code that cannot go on without a connection. OpenUnitWrites and OnDestroy ask sqlite()
// directly, because for them a closed store is an ordinary case.
tessel::SQLiteConnection& DataManager::Database() const {
    tessel::SQLiteConnection* connection = sqlite();
    if (connection == nullptr) {
        throw DataManagerException("Database of '" + name() + "' is not open");
    }
    return *connection;
}

// Looks at the store's own setting only, not at the access mode of its file.
void DataManager::RequireWritable() const {
    if (isReadOnly) {
        throw DataManagerException("Database is readable only");
    }
}

// Null means that the table is not cached, which differs from an empty list: that one is a cache
// without rows.
DataManager::RowList* DataManager::CacheOf(const std::string& tableName) {
    const auto found = cache_.find(tableName);
    return found == cache_.end() ? nullptr : &found->second;
}

// Both conditions count: a table whose cache was given up after a failed reread is read from the
// file even with caching on.
bool DataManager::ReadsFromCache(const std::string& tableName) {
    return enableDataCaching && CacheOf(tableName) != nullptr;
}
