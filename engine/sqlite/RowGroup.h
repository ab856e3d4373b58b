#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/sqlite/RowLayout.h"
#include "engine/sqlite/RowSchema.h"
#include "engine/sqlite/RowTypeInfo.h"

namespace tessel {

// A named group of row types sharing the base class Base, in declaration order: the row types
// that belong to one database. Built once from a type list:
//
//     const auto metrics = tessel::RowGroup<DataType>::Of<achievements_log, game_results>("MetricsTypes");
//
// Throws std::logic_error when two row types have the same table name (compared as SQLite does,
// without regard to ASCII case).
template <class Base>
class RowGroup {
public:
    template <RowType... Rows>
    requires(std::is_base_of_v<Base, Rows>&&...) static RowGroup Of(std::string name) {
        RowGroup group(std::move(name));
        (group.Add(RowTypeInfo<Base>::template Of<Rows>()), ...);
        return group;
    }

    const std::string& Name() const { return name_; }
    // The row types in declaration order.
    const std::vector<RowTypeInfo<Base>>& Types() const { return types_; }
    // The row type whose table has that name (ASCII case ignored, as SQLite does), or nullptr.
    const RowTypeInfo<Base>* Find(std::string_view tableName) const {
        for (const auto& type : types_) {
            if (SameSQLiteName(type.Name(), tableName)) {
                return &type;
            }
        }
        return nullptr;
    }

private:
    explicit RowGroup(std::string name) : name_(std::move(name)) {}

    void Add(RowTypeInfo<Base> type) {
        for (const auto& existing : types_) {
            if (SameSQLiteName(existing.Name(), type.Name())) {
                throw std::logic_error("row group " + name_ + " lists table " + type.Name() + " twice");
            }
        }
        types_.push_back(std::move(type));
    }

    std::string name_;
    std::vector<RowTypeInfo<Base>> types_;
};

}  // namespace tessel
