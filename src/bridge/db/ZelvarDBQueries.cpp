// The fetches of the engineering database: one statement per table, rows read into records by
// the field lists of DBRecords.h.
#include "bridge/db/ZelvarDB.h"

#include "bridge/db/DBSchema.h"
#include "platform/SerialQueue.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace zv {
namespace {

std::string columnString(sqlite3_stmt* statement, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement, i))) : std::string();
}

bool isNull(sqlite3_stmt* statement, int i) { return sqlite3_column_type(statement, i) == SQLITE_NULL; }

void readColumn(sqlite3_stmt* statement, int i, std::string& out) { out = columnString(statement, i); }

void readColumn(sqlite3_stmt* statement, int i, DBText& out) {
    out.reset();
    if (!isNull(statement, i) && sqlite3_column_text(statement, i)) out = columnString(statement, i);
}

// Integers are read whole (64-bit); NULL reads as 0 where the field is not optional.
void readColumn(sqlite3_stmt* statement, int i, int64_t& out) { out = sqlite3_column_int64(statement, i); }

void readColumn(sqlite3_stmt* statement, int i, DBInt& out) {
    out.reset();
    if (!isNull(statement, i)) out = sqlite3_column_int64(statement, i);
}

void readColumn(sqlite3_stmt* statement, int i, DBReal& out) {
    out.reset();
    if (!isNull(statement, i)) out = sqlite3_column_double(statement, i);
}

void readColumn(sqlite3_stmt* statement, int i, bool& out) { out = sqlite3_column_int64(statement, i) != 0; }

// The features' modules: a JSON array of strings; anything else reads as none.
void readColumn(sqlite3_stmt* statement, int i, std::optional<std::vector<std::string>>& out) {
    out.reset();
    if (isNull(statement, i)) return;
    const nlohmann::json parsed = nlohmann::json::parse(columnString(statement, i), nullptr, false);
    if (!parsed.is_array()) return;
    std::vector<std::string> modules;
    for (const auto& item : parsed) {
        if (!item.is_string()) return;
        modules.push_back(item.get<std::string>());
    }
    out = std::move(modules);
}

} // namespace

template <class Record> std::vector<Record> ZelvarDB::fetch(const std::string& search) {
    std::vector<Record> rows;
    dbQueue.sync([&] {
        if (!opened()) return;
        const DBTableSpec& table = dbTable(DBRecordTraits<Record>::table);
        std::string sql = "SELECT ";
        for (const std::string& column : dbColumnNames(table)) sql += (sql.size() > 7 ? ", " : "") + column;
        sql += " FROM " + std::string(table.name);
        if (!search.empty()) {
            sql += " WHERE ";
            for (size_t k = 0; k < table.search.size(); ++k)
                sql += (k ? " OR " : "") + std::string(table.search[k]) + " LIKE ?1";
        }
        if (!table.orderBy.empty()) sql += " ORDER BY " + std::string(table.orderBy);

        Statement statement = prepare(sql);
        if (!statement) return;
        if (!search.empty()) bindText(statement.get(), 1, "%" + search + "%");
        // The first result that is not a row ends the list; rows read before an error are kept.
        while (sqlite3_step(statement.get()) == SQLITE_ROW) {
            Record record;
            std::apply([&](auto... field) {
                int column = 0;
                (readColumn(statement.get(), column++, record.*field), ...);
            }, DBRecordTraits<Record>::fields);
            rows.push_back(std::move(record));
        }
    });
    return rows;
}

std::vector<DBIssue> ZelvarDB::fetchIssues(const std::string& s) { return fetch<DBIssue>(s); }
std::vector<DBFeature> ZelvarDB::fetchFeatures(const std::string& s) { return fetch<DBFeature>(s); }
std::vector<DBIdea> ZelvarDB::fetchIdeas(const std::string& s) { return fetch<DBIdea>(s); }
std::vector<DBPlugin> ZelvarDB::fetchPlugins(const std::string& s) { return fetch<DBPlugin>(s); }
std::vector<DBTest> ZelvarDB::fetchTests(const std::string& s) { return fetch<DBTest>(s); }
std::vector<DBInstrument> ZelvarDB::fetchInstruments(const std::string& s) { return fetch<DBInstrument>(s); }
std::vector<DBPFunction> ZelvarDB::fetchPFunctions(const std::string& s) { return fetch<DBPFunction>(s); }
std::vector<DBEffect> ZelvarDB::fetchEffects(const std::string& s) { return fetch<DBEffect>(s); }
std::vector<DBArchNote> ZelvarDB::fetchArchNotes(const std::string& s) { return fetch<DBArchNote>(s); }
std::vector<DBParameter> ZelvarDB::fetchParameters(const std::string& s) { return fetch<DBParameter>(s); }
std::vector<DBMacOperation> ZelvarDB::fetchMacOperations(const std::string& s) { return fetch<DBMacOperation>(s); }
std::vector<DBCCMapping> ZelvarDB::fetchCCMappings(const std::string& s) { return fetch<DBCCMapping>(s); }
std::vector<DBController> ZelvarDB::fetchControllers(const std::string& s) { return fetch<DBController>(s); }
std::vector<DBControllerComponent> ZelvarDB::fetchControllerComponents(const std::string& s) {
    return fetch<DBControllerComponent>(s);
}
std::vector<DBControllerInstrumentMap> ZelvarDB::fetchControllerInstrumentMaps(const std::string& s) {
    return fetch<DBControllerInstrumentMap>(s);
}
std::vector<DBAudioFormat> ZelvarDB::fetchAudioFormats(const std::string& s) { return fetch<DBAudioFormat>(s); }
std::vector<DBGlossary> ZelvarDB::fetchGlossary(const std::string& s) { return fetch<DBGlossary>(s); }
std::vector<DBPadComponent> ZelvarDB::fetchPadComponents(const std::string& s) { return fetch<DBPadComponent>(s); }
std::vector<DBDocIndex> ZelvarDB::fetchDocIndex(const std::string& s) { return fetch<DBDocIndex>(s); }
std::vector<DBBufferAllocation> ZelvarDB::fetchBufferAllocations(const std::string& s) {
    return fetch<DBBufferAllocation>(s);
}
std::vector<DBCompilationStat> ZelvarDB::fetchCompilationStats(const std::string& s) {
    return fetch<DBCompilationStat>(s);
}
std::vector<DBBenchmark> ZelvarDB::fetchBenchmarks(const std::string& s) { return fetch<DBBenchmark>(s); }

} // namespace zv
