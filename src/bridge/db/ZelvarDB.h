#pragma once
// The engineering knowledge database: one SQLite file (~/.zelvar/zelvar.db) of 22 tables, seeded
// with built-in rows, filled from five optional JSON files and read back by searchable fetches.
// Every connection operation runs as one work item on the serial queue "com.zelvar.db" and the
// caller waits for it. Failures are "[ZelvarDB] " lines on standard output; operations then return
// their empty value (and false where they report a result).
#include "bridge/db/DBRecords.h"
#include "bridge/db/DBValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zv {

class SerialQueue;

class ZelvarDB {
public:
    // The application's store, at ~/.zelvar/zelvar.db under the current home folder. Never
    // destroyed.
    static ZelvarDB& shared();
    // A store at another file (tests, tools).
    explicit ZelvarDB(std::string filePath);
    ~ZelvarDB();  // closes
    ZelvarDB(const ZelvarDB&) = delete;
    ZelvarDB& operator=(const ZelvarDB&) = delete;

    // Opens (creating folder and file when missing) and creates missing tables and indexes.
    // True when the store is open afterwards; a file that cannot be opened or is not a database
    // logs "[ZelvarDB] Failed to open: <code>" and leaves the store closed (a later open retries).
    bool open();
    void close();
    bool opened() const { return opened_.load(std::memory_order_acquire); }
    // Rows in all 22 tables; 0 while closed.
    int64_t recordCount();
    bool isEmpty() { return recordCount() == 0; }

    // The launch's database step: open; when the store holds no rows, import the JSON files of
    // `importFolder`; then write the built-in rows. True when the store is open.
    bool openAndSeed(const std::string& importFolder);

    // Upserts the records of issues.json, features.json, ideas.json, plugins.json and tests.json
    // in `basePath` in one transaction; a missing or malformed file is skipped whole with a line.
    // True when the transaction was committed.
    bool importFromJSON(const std::string& basePath);
    // Writes the 449 built-in rows in one transaction. True when every row was written.
    bool populateEngineeringData();

    // The project-state folder the launch and the viewer import from (the setting
    // "zv.db.stateFolder", default "~/.zelvar/state"), with a leading "~" expanded.
    static std::string stateFolder();

    // The file and folder of the store; for shared() they follow the current home folder.
    std::string dbPath() const;
    std::string dbDir() const;

    // One fetch per table: every row, or those whose three search columns match
    // '%search%' with LIKE (ASCII letters ignore case; % and _ act as wildcards).
    std::vector<DBIssue> fetchIssues(const std::string& search = {});
    std::vector<DBFeature> fetchFeatures(const std::string& search = {});
    std::vector<DBIdea> fetchIdeas(const std::string& search = {});
    std::vector<DBPlugin> fetchPlugins(const std::string& search = {});
    std::vector<DBTest> fetchTests(const std::string& search = {});
    std::vector<DBInstrument> fetchInstruments(const std::string& search = {});
    std::vector<DBPFunction> fetchPFunctions(const std::string& search = {});
    std::vector<DBEffect> fetchEffects(const std::string& search = {});
    std::vector<DBArchNote> fetchArchNotes(const std::string& search = {});
    std::vector<DBParameter> fetchParameters(const std::string& search = {});
    std::vector<DBMacOperation> fetchMacOperations(const std::string& search = {});
    std::vector<DBCCMapping> fetchCCMappings(const std::string& search = {});
    std::vector<DBController> fetchControllers(const std::string& search = {});
    std::vector<DBControllerComponent> fetchControllerComponents(const std::string& search = {});
    std::vector<DBControllerInstrumentMap> fetchControllerInstrumentMaps(const std::string& search = {});
    std::vector<DBAudioFormat> fetchAudioFormats(const std::string& search = {});
    std::vector<DBGlossary> fetchGlossary(const std::string& search = {});
    std::vector<DBPadComponent> fetchPadComponents(const std::string& search = {});
    std::vector<DBDocIndex> fetchDocIndex(const std::string& search = {});
    std::vector<DBBufferAllocation> fetchBufferAllocations(const std::string& search = {});
    std::vector<DBCompilationStat> fetchCompilationStats(const std::string& search = {});
    std::vector<DBBenchmark> fetchBenchmarks(const std::string& search = {});

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

    ZelvarDB();
    template <class Record> std::vector<Record> fetch(const std::string& search);

    // Connection primitives; called only from work running on dbQueue.
    bool exec(const std::string& sql);
    Statement prepare(const std::string& sql);
    void bindText(sqlite3_stmt* statement, int index, std::string_view value);
    void bindValue(sqlite3_stmt* statement, int index, const DBValue& value);
    void createTables();
    void createIndexes();
    int64_t countRows();
    // Runs `body` between BEGIN and COMMIT; a failed COMMIT rolls back, so no transaction is
    // left open. True when committed.
    bool transaction(const std::function<void()>& body);
    // INSERT OR REPLACE of rows given as consecutive values, one per column of the table.
    // True when every row was written; the first failure of a table is logged.
    bool upsertRows(std::string_view table, std::span<const DBValue> values);
    template <class Record> void importFile(const std::string& basePath, std::string_view fileName);

    SerialQueue& dbQueue;
    std::string path_;  // empty for shared(): resolved from the home folder at each open
    sqlite3* db = nullptr;
    std::atomic<bool> opened_{false};
};

} // namespace zv
