// Writing the built-in rows: every table of DBSeedRows.h by keyed upsert in one transaction, so
// the run repeated at every launch restores edited rows and adds no duplicates.
#include "bridge/db/DBSeedRows.h"
#include "bridge/db/ZelvarDB.h"

#include "platform/Log.h"
#include "platform/SerialQueue.h"

namespace zv {

namespace dbseed {
std::span<const DBSeedTable* const> runOrder() {
    static constexpr const DBSeedTable* kOrder[] = {
        &instruments, &pFunctions, &effects, &archNotes, &parameters, &macOperations,
        &ccMappings, &controllers, &controllerComponents, &controllerInstrumentMaps, &audioFormats,
        &glossary, &padComponents, &docIndex, &bufferAllocations, &compilationStats, &benchmarks,
    };
    return kOrder;
}
} // namespace dbseed

bool ZelvarDB::populateEngineeringData() {
    bool allWritten = false;
    dbQueue.sync([&] {
        if (!opened()) return;
        bool rowsWritten = true;
        const bool committed = transaction([&] {
            for (const DBSeedTable* table : dbseed::runOrder())
                rowsWritten = upsertRows(table->table, table->values) && rowsWritten;
        });
        allWritten = committed && rowsWritten;
        // Said only when it is true; otherwise the lines above say what failed.
        if (allWritten) log::line("[ZelvarDB] Engineering data populated");
    });
    return allWritten;
}

} // namespace zv
