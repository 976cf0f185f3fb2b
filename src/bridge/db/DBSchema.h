#pragma once
// The engineering database's tables (in creation order) and indexes, with each table's search
// columns and fetch ordering. Column names come from the definitions, so there is one list.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct DBTableSpec {
    std::string_view name;
    std::string_view definition;             // the column definitions of CREATE TABLE
    std::array<std::string_view, 3> search;  // columns matched by a fetch's search text, in order
    std::string_view orderBy;                // a fetch's ORDER BY, empty for stored order
};

struct DBIndexSpec {
    std::string_view name, table, column;
};

std::span<const DBTableSpec> dbTables();
std::span<const DBIndexSpec> dbIndexes();
// The table of that name; every name used in code is one of dbTables().
const DBTableSpec& dbTable(std::string_view name);
// The column names of a table, in order.
std::vector<std::string> dbColumnNames(const DBTableSpec& table);

} // namespace zv
