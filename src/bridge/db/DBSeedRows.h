#pragma once
// The engineering database's built-in rows: one constant table per kind of row, each row one
// value per column of its table, in column order.
#include "bridge/db/DBValue.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace zv {

struct DBSeedTable {
    std::string_view table;
    std::span<const DBValue> values;  // the rows one after another
    size_t width = 0;                 // values per row
    size_t rows() const { return width ? values.size() / width : 0; }
};

template <size_t Rows, size_t Width>
constexpr DBSeedTable dbSeedTable(std::string_view table, const DBValue (&rows)[Rows][Width]) {
    return {table, std::span<const DBValue>(&rows[0][0], Rows * Width), Width};
}

namespace dbseed {
// Instruments, DSP primitives, effects, parameters, processor instructions, separation
// components, buffers, compiler outputs and benchmark figures.
extern const DBSeedTable instruments, pFunctions, effects, parameters, macOperations, padComponents,
    bufferAllocations, compilationStats, benchmarks;
// Architecture notes, MIDI mappings, controllers and their components and maps, audio formats,
// glossary and documentation index.
extern const DBSeedTable archNotes, ccMappings, controllers, controllerComponents, controllerInstrumentMaps,
    audioFormats, glossary, docIndex;

// All seventeen, in the order they are written.
std::span<const DBSeedTable* const> runOrder();
} // namespace dbseed

} // namespace zv
