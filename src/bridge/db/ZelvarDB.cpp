#include "bridge/db/ZelvarDB.h"

#include "bridge/db/DBSchema.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SerialQueue.h"
#include "platform/Settings.h"

#include <sqlite3.h>

#include <filesystem>

namespace zv {

namespace {
// Another process (a second instance, a database tool) may hold the file briefly; wait for it
// rather than fail the statement at once.
constexpr int kBusyTimeoutMs = 5000;
} // namespace

void ZelvarDB::Finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

ZelvarDB& ZelvarDB::shared() {
    // Never destroyed: the store is closed by the application, not by static destruction.
    static ZelvarDB* store = new ZelvarDB();
    return *store;
}

ZelvarDB::ZelvarDB() : dbQueue(SerialQueue::named("com.zelvar.db")) {}

ZelvarDB::ZelvarDB(std::string filePath) : dbQueue(SerialQueue::named("com.zelvar.db")), path_(std::move(filePath)) {}

ZelvarDB::~ZelvarDB() { close(); }

std::string ZelvarDB::dbPath() const {
    return path_.empty() ? (paths::dotZelvar() + "/zelvar.db").toStdString() : path_;
}

std::string ZelvarDB::dbDir() const {
    return path_.empty() ? paths::dotZelvar().toStdString() : std::filesystem::path(path_).parent_path().string();
}

std::string ZelvarDB::stateFolder() {
    std::string folder = Settings().value(keys::dbStateFolder).toString().toStdString();
    if (folder == "~" || folder.starts_with("~/")) folder = paths::home().toStdString() + folder.substr(1);
    return folder;
}

bool ZelvarDB::open() {
    bool result = false;
    dbQueue.sync([&] {
        if (opened()) {
            result = true;
            return;
        }
        const std::string path = dbPath();
        std::error_code ignored;  // a folder that cannot be made shows as a failed open below
        std::filesystem::create_directories(dbDir(), ignored);

        sqlite3* handle = nullptr;
        int rc = sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK && handle) {
            sqlite3_busy_timeout(handle, kBusyTimeoutMs);
            // SQLite reads the file lazily: reading the schema here tells a file that is not a
            // database (or cannot be read) from a good one before the store calls itself open.
            rc = sqlite3_exec(handle, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        if (rc != SQLITE_OK || !handle) {
            log::line("[ZelvarDB] Failed to open: " + std::to_string(rc));
            sqlite3_close(handle);  // a failed open may still have allocated a handle
            return;
        }
        db = handle;
        opened_.store(true, std::memory_order_release);
        createTables();
        createIndexes();
        log::line("[ZelvarDB] Opened " + path);
        result = true;
    });
    return result;
}

void ZelvarDB::close() {
    dbQueue.sync([this] {
        if (!opened() || !db) return;
        sqlite3_close(db);
        db = nullptr;
        opened_.store(false, std::memory_order_release);
    });
}

int64_t ZelvarDB::recordCount() {
    int64_t total = 0;
    // Runs inline when called from work already on the queue (the import's last line).
    dbQueue.sync([&] { total = countRows(); });
    return total;
}

int64_t ZelvarDB::countRows() {
    if (!opened()) return 0;
    int64_t total = 0;
    for (const DBTableSpec& table : dbTables()) {
        Statement statement = prepare("SELECT COUNT(*) FROM " + std::string(table.name));
        if (statement && sqlite3_step(statement.get()) == SQLITE_ROW) total += sqlite3_column_int64(statement.get(), 0);
    }
    return total;
}

bool ZelvarDB::openAndSeed(const std::string& importFolder) {
    const bool ok = open();
    if (isEmpty()) importFromJSON(importFolder);
    populateEngineeringData();
    return ok;
}

bool ZelvarDB::exec(const std::string& sql) {
    if (!db) return false;
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && message) log::line(std::string("[ZelvarDB] exec error: ") + message);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

ZelvarDB::Statement ZelvarDB::prepare(const std::string& sql) {
    if (!db) return {};
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        log::line(std::string("[ZelvarDB] prepare error: ") + sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        return {};
    }
    return Statement(statement);
}

void ZelvarDB::bindText(sqlite3_stmt* statement, int index, std::string_view value) {
    // Bound with its length, so text holding a NUL is stored whole.
    sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void ZelvarDB::bindValue(sqlite3_stmt* statement, int index, const DBValue& value) {
    switch (value.kind) {
    case DBValue::Kind::Text: bindText(statement, index, value.text); break;
    case DBValue::Kind::Integer: sqlite3_bind_int64(statement, index, value.integer); break;
    case DBValue::Kind::Real: sqlite3_bind_double(statement, index, value.real); break;
    case DBValue::Kind::Null: sqlite3_bind_null(statement, index); break;
    }
}

void ZelvarDB::createTables() {
    for (const DBTableSpec& table : dbTables())
        exec("CREATE TABLE IF NOT EXISTS " + std::string(table.name) + " (" + std::string(table.definition) + ")");
}

void ZelvarDB::createIndexes() {
    for (const DBIndexSpec& index : dbIndexes())
        exec("CREATE INDEX IF NOT EXISTS " + std::string(index.name) + " ON " + std::string(index.table) + "(" +
             std::string(index.column) + ")");
}

bool ZelvarDB::transaction(const std::function<void()>& body) {
    const bool begun = exec("BEGIN TRANSACTION");
    body();
    if (exec("COMMIT")) return true;
    if (begun) exec("ROLLBACK");
    return false;
}

bool ZelvarDB::upsertRows(std::string_view table, std::span<const DBValue> values) {
    const std::vector<std::string> columns = dbColumnNames(dbTable(table));
    std::string names, marks;
    for (const std::string& column : columns) {
        names += (names.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
    }
    Statement statement =
        prepare("INSERT OR REPLACE INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")");
    if (!statement) return false;
    bool allWritten = true;
    for (size_t row = 0; row + columns.size() <= values.size(); row += columns.size()) {
        for (size_t k = 0; k < columns.size(); ++k) bindValue(statement.get(), int(k + 1), values[row + k]);
        if (sqlite3_step(statement.get()) != SQLITE_DONE && allWritten) {
            log::line("[ZelvarDB] insert error in " + std::string(table) + ": " + sqlite3_errmsg(db));
            allWritten = false;
        }
        sqlite3_reset(statement.get());
    }
    return allWritten;
}

} // namespace zv
