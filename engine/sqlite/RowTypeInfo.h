#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/sqlite/RowLayout.h"
#include "engine/sqlite/RowSchema.h"
#include "engine/sqlite/SQLiteConnection.h"
#include "engine/sqlite/SQLiteException.h"
#include "engine/sqlite/SQLiteTransaction.h"
#include "engine/sqlite/SQLiteValue.h"

namespace tessel {

// One row type seen through its common base class Base (the game's row base, say), so that code
// which knows row types only at run time can work with their tables:
// - Name() is the row type's table name, Layout() its columns;
// - rows travel as std::shared_ptr<Base> whose objects are of this row type (Create, ReadAll,
//   Query make them so);
// - the write operations take a Base that must be an object of this row type; when Base is
//   polymorphic this is checked and a wrong object throws SQLiteException (code Misuse), otherwise
//   passing another type is undefined;
// - every operation does what the connection's operation of the same name does for Row.
// Cheap to copy; refers to the row type's static schema.
template <class Base>
class RowTypeInfo {
public:
    template <RowType Row>
    requires std::is_base_of_v<Base, Row>
    static RowTypeInfo Of() { return RowTypeInfo(&OpsFor<Row>); }

    const std::string& Name() const { return ops_->layout().TableName(); }
    const RowLayout& Layout() const { return ops_->layout(); }

    // A new default row of this type.
    std::shared_ptr<Base> Create() const { return ops_->create(); }
    // True when row is an object of this row type (always true for a non-polymorphic Base).
    bool Holds(const Base& row) const { return ops_->holds(row); }

    void CreateTable(SQLiteConnection& connection) const { connection.CreateTable(Layout()); }
    // Every row of the table, in the table's order.
    std::vector<std::shared_ptr<Base>> ReadAll(SQLiteConnection& connection) const {
        return Query(connection, "SELECT * FROM " + SQLiteConnection::QuoteIdentifier(Name()), {});
    }
    // The result rows of any statement, mapped onto this row type.
    std::vector<std::shared_ptr<Base>> Query(SQLiteConnection& connection, std::string_view sql,
                                             std::span<const SQLiteValue> params) const {
        return ops_->query(connection, sql, params);
    }
    std::int64_t Insert(SQLiteConnection& connection, Base& row) const {
        return ops_->insert(connection, row);
    }
    std::int64_t InsertOrReplace(SQLiteConnection& connection, Base& row) const {
        return ops_->insertOrReplace(connection, row);
    }
    // All rows in one transaction; when one fails none is stored.
    std::size_t InsertAll(SQLiteConnection& connection, std::span<const std::shared_ptr<Base>> rows) const {
        SQLiteTransaction transaction(connection);
        for (const auto& row : rows) {
            Insert(connection, *row);
        }
        transaction.Commit();
        return rows.size();
    }
    int Update(SQLiteConnection& connection, const Base& row) const { return ops_->update(connection, row); }
    int Delete(SQLiteConnection& connection, const Base& row) const { return ops_->remove(connection, row); }
    // Fills this type's table from sourceTable (a renamed older shape), keeping shared columns.
    int CopyRowsFrom(SQLiteConnection& connection, std::string_view sourceTable,
                     RowConflict conflict = RowConflict::Replace) const {
        return connection.CopyRows(sourceTable, Layout(), conflict);
    }

private:
    struct Ops {
        const RowLayout& (*layout)();
        std::shared_ptr<Base> (*create)();
        bool (*holds)(const Base&);
        std::vector<std::shared_ptr<Base>> (*query)(SQLiteConnection&, std::string_view,
                                                    std::span<const SQLiteValue>);
        std::int64_t (*insert)(SQLiteConnection&, Base&);
        std::int64_t (*insertOrReplace)(SQLiteConnection&, Base&);
        int (*update)(SQLiteConnection&, const Base&);
        int (*remove)(SQLiteConnection&, const Base&);
    };

    explicit RowTypeInfo(const Ops* ops) : ops_(ops) {}

    template <class Row, class Object>
    static auto& As(Object& row) {
        using Target = std::conditional_t<std::is_const_v<Object>, const Row, Row>;
        if constexpr (std::is_polymorphic_v<Base>) {
            auto* target = dynamic_cast<Target*>(&row);
            if (target == nullptr) {
                throw SQLiteException(static_cast<int>(SQLiteResult::Misuse),
                                      "row is not of row type " + Row::Schema().TableName());
            }
            return *target;
        } else {
            return static_cast<Target&>(row);
        }
    }

    template <class Row>
    static const Ops OpsFor;

    const Ops* ops_;
};

template <class Base>
template <class Row>
const typename RowTypeInfo<Base>::Ops RowTypeInfo<Base>::OpsFor = {
    []() -> const RowLayout& { return Row::Schema(); },
    []() -> std::shared_ptr<Base> { return std::make_shared<Row>(); },
    [](const Base& row) {
        if constexpr (std::is_polymorphic_v<Base>) {
            return dynamic_cast<const Row*>(&row) != nullptr;
        } else {
            return true;
        }
    },
    [](SQLiteConnection& connection, std::string_view sql, std::span<const SQLiteValue> params) {
        std::vector<std::shared_ptr<Base>> rows;
        for (Row& row : connection.QueryValues<Row>(sql, params)) {
            rows.push_back(std::make_shared<Row>(std::move(row)));
        }
        return rows;
    },
    [](SQLiteConnection& connection, Base& row) { return connection.Insert(As<Row>(row)); },
    [](SQLiteConnection& connection, Base& row) { return connection.InsertOrReplace(As<Row>(row)); },
    [](SQLiteConnection& connection, const Base& row) { return connection.Update(As<Row>(row)); },
    [](SQLiteConnection& connection, const Base& row) { return connection.Delete(As<Row>(row)); },
};

}  // namespace tessel
